// --submit: the command line that asks for it, the checks made before anything is sent, and the
// exit status for each kind of answer. The HTTP side is a stand-in that records what it is given.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/files.h"
#include "replay/replay_format.h"
#include "shell/command_line.h"
#include "shell/submit.h"

namespace nova {
namespace {

// Built from the source directory, so the recorded replays are found whatever directory the tests
// run in.
const std::filesystem::path Replays = std::filesystem::path(NOVA_SOURCE_DIR) / "tests" / "replays";

TEST(SubmitCommandLine, TakesAFileANameAndAServer) {
    const ParsedCommandLine p =
        ParseCommandLine({"--submit", "run.nrr", "--name", "nova", "--server", "http://127.0.0.1:9/"});
    ASSERT_EQ(p.Error, "");
    EXPECT_EQ(p.Options.Action, ProgramAction::Submit);
    EXPECT_EQ(p.Options.ReplayFile, "run.nrr");
    EXPECT_EQ(p.Options.SubmitName, "nova");
    // The parser hands the address on as typed, closing slash included.
    EXPECT_EQ(p.Options.SubmitServer, "http://127.0.0.1:9/");
    // Each row pairs arguments that must fail with a piece of the expected message. Only that
    // piece is looked for, so the wording around it can change.
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--submit", "run.nrr"}, "--submit needs --name"},
             {{"--name", "nova"}, "go with --submit"},
             {{"--server", "http://x"}, "go with --submit"},
             {{"--submit", "a.nrr", "--name", "n", "--verify", "b.nrr"}, "cannot be combined"}}) {
        EXPECT_NE(ParseCommandLine(args).Error.find(says), std::string::npos) << args[0] << ": " << says;
    }
    // Without --help this line would fail for want of --name, as in the first row above; asking
    // for help wins over that check.
    EXPECT_EQ(ParseCommandLine({"--submit", "a.nrr", "--help"}).Options.Action, ProgramAction::Help);
}

struct Sent {
    int calls = 0;
    std::string url;
    std::size_t bytes = 0;
};

// The returned function keeps a reference to `sent`, which must therefore outlive it, but its own
// copy of `reply`, since the parameter is gone once this returns.
SubmitTransport Answering(Sent& sent, SubmitReply reply) {
    return [&sent, reply](const std::string& url, const std::vector<uint8_t>& body) {
        ++sent.calls;
        sent.url = url;
        sent.bytes = body.size();
        return reply;
    };
}

TEST(Submit, TheServersAnswerDecidesTheStatus) {
    const auto file = Replays / "autopilot-window.nrr";
    struct Case {
        SubmitReply reply;
        int status;
        const char* printed;
    };
    // The HTTP status alone does not sort the answers: 503 with a "not ranked" line counts as
    // Refused, while 502 with an HTML page counts as Unreachable. A 404 page is Refused too, with
    // a message of its own. In the last row no HTTP answer came at all, so the transport's error
    // text is what gets printed.
    for (const Case& c : {Case{{true, 201, "ranked: NORMAL place 1\n", ""}, submitcode::Ranked, "ranked: NORMAL place 1"},
                          Case{{true, 200, "already ranked: ...\n", ""}, submitcode::Ranked, "already ranked"},
                          Case{{true, 422, "not ranked: damaged replay\n", ""}, submitcode::Refused, "not ranked"},
                          Case{{true, 503, "not ranked: too many runs\n", ""}, submitcode::Refused, "too many"},
                          Case{{true, 404, "<html>nginx</html>", ""}, submitcode::Refused, "not as a NOVA RAY"},
                          Case{{true, 502, "<html>Bad Gateway</html>", ""}, submitcode::Unreachable, "HTTP 502"},
                          Case{{false, 0, "", "Couldn't connect to server"}, submitcode::Unreachable,
                               "cannot reach the ranking server at http://127.0.0.1:8484: Couldn't connect"}}) {
        SCOPED_TRACE(c.printed);
        Sent sent;
        std::ostringstream out, err;
        EXPECT_EQ(SubmitReplayFile({file, "nova ry", ""}, Answering(sent, c.reply), out, err), c.status);
        // Both streams are searched as one, so the test does not fix which of them carries the
        // message.
        EXPECT_NE((out.str() + err.str()).find(c.printed), std::string::npos) << out.str() << err.str();
        EXPECT_EQ(sent.calls, 1);
        // The name typed as "nova ry" goes out in full-width capitals with a full-width space,
        // percent-encoded as UTF-8 for the query.
        EXPECT_EQ(sent.url, "http://127.0.0.1:8484/api/runs?name=" + PercentEncoded("ＮＯＶＡ　ＲＹ"));
        // Comparing sizes shows that the whole file went out as the body; the bytes themselves are
        // not compared.
        EXPECT_EQ(sent.bytes, ReadFileCapped(file, MaxReplayBytes)->size());
    }
}

TEST(Submit, NothingIsSentForAFileOrNameTheRankingWouldRefuse) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("novaray-submit-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Two bytes are enough for a file that opens but is no replay, which sets this case apart from
    // the missing one.
    ASSERT_NE(SaveFile(dir / "junk.nrr", std::vector<uint8_t>{'h', 'i'}), SaveOutcome::Skipped);
    struct Case {
        SubmitRequest request;
        int status;
        const char* says;
    };
    // The two bad names fail for different reasons: "nova~" is short enough but has a character
    // outside the grid, while "novaray!" has eight characters where seven are allowed. An address
    // with the wrong scheme gives Unreachable, not Refused, though no connection is tried.
    for (const Case& c : {Case{{dir / "missing.nrr", "nova", ""}, submitcode::Refused, "cannot open"},
                          Case{{dir / "junk.nrr", "nova", ""}, submitcode::Refused, "not a NOVA RAY replay"},
                          Case{{Replays / "autopilot-window.nrr", "nova~", ""}, submitcode::Refused, "name grid"},
                          Case{{Replays / "autopilot-window.nrr", "novaray!", ""}, submitcode::Refused, "seven"},
                          Case{{Replays / "autopilot-window.nrr", "nova", "ftp://host/"}, submitcode::Unreachable,
                               "http:// or https://"}}) {
        SCOPED_TRACE(c.says);
        Sent sent;
        std::ostringstream out, err;
        EXPECT_EQ(SubmitReplayFile(c.request, Answering(sent, {true, 201, "ranked:", ""}), out, err), c.status);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("nothing was sent"), std::string::npos) << err.str();
        EXPECT_EQ(sent.calls, 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nova
