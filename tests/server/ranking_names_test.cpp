// The names the world ranking takes: the name grid's characters, one to seven of them.
#include <gtest/gtest.h>

#include "frontend/ranking_names.h"

namespace nova {
namespace {

TEST(RankingNames, TheGridsCharactersUpToSevenAreTaken) {
    // An empty answer means the name is taken. The limit counts characters, not bytes: seven
    // full-width ones are 21 bytes of UTF-8. A name of nothing but full-width spaces passes too.
    for (const char* name : {"ＡＢＣ", "ＮＯＶＡ　ＲＡ", "０１２３４５６", "！＄％＆￥・＿", "（）♪□＊＋－", "．",
                             "　　　　　　　"}) {
        EXPECT_EQ(RankingNameProblem(name), "") << name;
    }
}

TEST(RankingNames, EverythingElseIsRefusedWithItsReason) {
    struct Case {
        // A std::string rather than a C string, so that a name can hold a NUL: the 7 is 3 bytes of
        // Ａ, the NUL and 3 bytes of Ｂ. Cut at the NUL, it would be a plain Ａ, which is taken.
        std::string name;
        const char* says;
    };
    for (const Case& c : {Case{"", "empty"}, Case{"ＡＢＣＤＥＦＧＨ", "longer than seven"},
                          Case{"abc", "'a', which is not on the name grid"}, Case{"Ａ←", "not on the name grid"},
                          Case{"Ａ終", "not on the name grid"}, Case{"Ａ→", "not on the name grid"},
                          Case{"<b>", "not on the name grid"}, Case{"Ａ\xff", "not UTF-8"},
                          Case{"\xc1\x81", "not UTF-8"},           // an overlong 'A'
                          Case{"\xed\xa0\x80", "not UTF-8"},       // a surrogate
                          Case{"\xef\xbc", "not UTF-8"},           // cut in the middle
                          Case{std::string("Ａ\0Ｂ", 7), "not on the name grid"}, Case{"ｱ", "not on the name grid"}}) {
        const std::string problem = RankingNameProblem(c.name);
        // A name wrongly taken fails here as well, since no reason is found in an empty answer.
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.name << ": " << problem;
    }
}

TEST(RankingNames, PlainTypingBecomesTheGridsFullWidthCharacters) {
    EXPECT_EQ(FullWidthName("nova ray"), "ＮＯＶＡ　ＲＡＹ");
    EXPECT_EQ(FullWidthName("A-1!"), "Ａ－１！");
    EXPECT_EQ(FullWidthName("ＡＢ"), "ＡＢ");
    // Seven typed characters stay seven, just within the limit.
    EXPECT_EQ(RankingNameProblem(FullWidthName("pilot_7")), "");
    EXPECT_NE(RankingNameProblem(FullWidthName("a~b")), "");  // no tilde on the grid
}

}  // namespace
}  // namespace nova
