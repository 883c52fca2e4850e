// Names between the game's UTF-8 and the Shift-JIS bytes of score.dat.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend/shift_jis.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

using testing::Chars;
using testing::Hex;

TEST(ShiftJisTest, EveryGridCharacterIsTwoBytesAndComesBackUnchanged) {
    testing::HeadlessGame h;
    InitStartupTables(h.g);
    for (int r = 0; r < 5; ++r) {
        const std::string bytes = Utf8ToCp932(h.g.NameGrid[r]);
        EXPECT_EQ(bytes.size(), 26u) << "row " << r;
        EXPECT_EQ(bytes.find('?'), std::string::npos) << "row " << r;
        EXPECT_EQ(Cp932ToUtf8(bytes), h.g.NameGrid[r]) << "row " << r;
    }
}

TEST(ShiftJisTest, TheWindowsCodePageMappingIsUsed) {
    // The characters where the Windows code page and plain Shift-JIS part ways.
    struct Case { const char* utf8; const char* hex; };
    for (const Case c : {Case{"－", "81 7c"}, {"～", "81 60"}, {"￥", "81 8f"}, {"＼", "81 5f"},
                         {"　", "81 40"}, {"終", "8f 49"}, {"♪", "81 f4"}, {"NUMBER 1", "4e 55 4d 42 45 52 20 31"}}) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), Chars(Hex(c.hex))) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(Chars(Hex(c.hex))), c.utf8) << c.hex;
    }
}

TEST(ShiftJisTest, WhatCannotBeConvertedBecomesAQuestionMarkAndTheRestSurvives) {
    EXPECT_EQ(Utf8ToCp932("A\xF0\x9F\x98\x80" "B"), "A?B");      // a character the code page lacks
    EXPECT_EQ(Utf8ToCp932("A\xFF" "B"), "A?B");                   // not UTF-8 at all
    EXPECT_EQ(Cp932ToUtf8(Chars(Hex("41 ff 42"))), "A?B");         // no character starts with ff
    EXPECT_EQ(Cp932ToUtf8(Chars(Hex("81 20 43"))), "? C");          // a lead byte before a space
    EXPECT_EQ(Cp932ToUtf8(Chars(Hex("41 82"))), "A?");             // cut off after a lead byte
}

TEST(ShiftJisTest, ShownNameFollowsTheBytesWhenTheyChange) {
    ShownName shown;
    EXPECT_EQ(shown.Utf8For(Chars(Hex("82 60"))), "Ａ");
    EXPECT_EQ(shown.Utf8For(Chars(Hex("82 60"))), "Ａ");
    EXPECT_EQ(shown.Utf8For(Chars(Hex("82 61"))), "Ｂ");
    EXPECT_EQ(shown.Utf8For(""), "");
}

}  // namespace
}  // namespace nova
