// Games recorded as they are played, then played back on a fresh platform: the same end, pass
// for pass. Covers every way a game can end and the menu commands that change play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <set>

#include "replay/replay_session.h"
#include "replay/scripted_pilot.h"

namespace nova {
namespace {

using testing::ReplaySession;
using testing::VerifyHeadless;

// Keys that change every few passes at random: moving, firing, now and then a pause.
testing::Pilot RandomPilot(uint32_t seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](Game&, HeadlessPlatform& p, int) {
        std::uniform_int_distribution<int> die(0, 99);
        if (die(*rng) >= 20) return;
        std::set<int> keys;
        const int move = die(*rng) % 3;
        if (move == 1) keys.insert(vk::Left);
        if (move == 2) keys.insert(vk::Right);
        if (die(*rng) < 60) keys.insert(vk::Z);
        if (die(*rng) < 3) keys.insert(vk::Shift);
        if (die(*rng) < 2) keys.insert(vk::Up);
        p.HeldKeys = keys;
    };
}

void ExpectReplayedAsPlayed(const testing::RecordedGame& game) {
    const ReplayOutcome out = VerifyHeadless(game.Replay);
    EXPECT_TRUE(out.Matches(game.Replay)) << DescribeOutcome(out, game.Replay);
    EXPECT_EQ(game.Replay.Score, game.Score);
    EXPECT_EQ(game.Replay.Stage, game.Stage);
}

class RandomGames : public ::testing::TestWithParam<uint32_t> {};

// Two games in one run of the program: the second starts from whatever the first left behind.
TEST_P(RandomGames, EachGameOfARunReplaysToItsOwnEnd) {
    ReplaySession s(GetParam());
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        s.StartFromTitle();
        const testing::RecordedGame played = s.Play(RandomPilot(GetParam() * 7 + game));
        EXPECT_EQ(played.Replay.End, ReplayEnd::Ranking);
        EXPECT_GT(played.Replay.Frames, 200u);
        ExpectReplayedAsPlayed(played);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGames, ::testing::Values(1u, 2u, 3u, 7u, 42u, 1234u, 99999u, 20261218u));

// The logical buttons are what is kept, so a game flown with a joystick plays back on a
// platform that has none.
TEST(ReplayRecording, AJoystickGamePlaysBackWithoutTheJoystick) {
    auto rng = std::make_shared<std::mt19937>(8);
    testing::Pilot stick = [rng](Game&, HeadlessPlatform& p, int pass) {
        static constexpr int32_t Xs[] = {0, 32767, 65535};  // left, centre, right on the 0..65535 stick
        p.HeldKeys.clear();
        if (pass % 20 == 0) p.Joy.X = Xs[(*rng)() % 3];
        p.Joy.Buttons = (pass % 3 == 0) ? 1u : 0u;  // button 1 is Shot
    };
    ReplaySession s(8, [](HeadlessPlatform& p) {
        p.JoyDevices = 1;
        p.JoyPresentId = 0;
        p.Joy.X = p.Joy.Y = 32767;
    });
    ASSERT_EQ(s.g.JoyId, 0);
    s.StartFromTitle();
    const testing::RecordedGame played = s.Play(stick);
    EXPECT_GT(played.Replay.Score, 0);
    ExpectReplayedAsPlayed(played);
}

// Posts a message once, at the given pass of play.
testing::Pilot PostAt(int atPass, std::function<void(HeadlessPlatform&)> post, testing::Pilot base) {
    return [=](Game& g, HeadlessPlatform& p, int pass) {
        base(g, p, pass);
        if (pass == atPass) post(p);
    };
}

struct EndCase {
    const char* name;
    std::function<void(HeadlessPlatform&)> post;
    bool pauseFirst;
    ReplayEnd end;
};

class GameEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(GameEnds, AreRecordedAndReplayedWhereTheyHappened) {
    const EndCase& c = GetParam();
    ReplaySession s(5);
    s.StartFromTitle();
    testing::Pilot pilot = [&](Game& g, HeadlessPlatform& p, int pass) {
        testing::ScriptedPilot(g, p, pass);
        if (c.pauseFirst && pass >= 590 && pass < 600) p.HeldKeys = {vk::Shift};
    };
    const testing::RecordedGame played = s.Play(PostAt(600, c.post, pilot));
    EXPECT_EQ(played.Replay.End, c.end);
    EXPECT_GT(played.Replay.Frames, 600u);
    EXPECT_LT(played.Replay.Frames, 610u);
    ExpectReplayedAsPlayed(played);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GameEnds,
    ::testing::Values(
        EndCase{"F1InPlay", [](HeadlessPlatform& p) { p.PostKeyDown(vk::F1); }, false, ReplayEnd::Title},
        EndCase{"F1InPause", [](HeadlessPlatform& p) { p.PostKeyDown(vk::F1); }, true, ReplayEnd::Title},
        EndCase{"MenuReset", [](HeadlessPlatform& p) { p.PostMenu(MenuItem::RSET, 0); }, false, ReplayEnd::Title},
        EndCase{"EscQuits", [](HeadlessPlatform& p) { p.PostKeyDown(vk::Esc); }, false, ReplayEnd::Quit},
        EndCase{"MenuQuit", [](HeadlessPlatform& p) { p.PostMenu(MenuItem::QUIT, 0); }, false, ReplayEnd::Quit},
        EndCase{"WindowClosed", [](HeadlessPlatform& p) { p.PostClose(); }, false, ReplayEnd::Quit},
        // F2 pressed and released first: the full-screen switch changes nothing of play.
        EndCase{"EscAfterF2", [](HeadlessPlatform& p) {
                    p.PostKeyDown(vk::F2);
                    p.PostKeyUp(vk::F2);
                    p.PostKeyDown(vk::Esc);
                }, false, ReplayEnd::Quit}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The charge amount changed from the menu in the middle of a game, then a reset: the playback
// charges with the new amount from the same pass on and resets at the same pass.
TEST(ReplayMenuCommands, ChargeAmountMidGameThenReset) {
    auto record = [](bool changeCharge) {
        ReplaySession s(11);
        s.StartFromTitle();
        s.platform.InputBoxAnswers = {"12"};
        testing::Pilot pilot = [&](Game& g, HeadlessPlatform& p, int pass) {
            testing::ScriptedPilot(g, p, pass);
            // From pass 300 on: hold the shot 14 passes, release 2: a charge shot only with 12.
            if (pass >= 300) p.HeldKeys.erase(vk::Z);
            if (pass >= 300 && pass % 16 < 14) p.HeldKeys.insert(vk::Z);
            if (changeCharge && pass == 280) {
                p.Pending.push_back({p.Now, [&g](MessageSink& sink) {
                                         g.ChargeFrames = 12;  // what the dialog's answer sets
                                         sink.OnMenu(MenuItem::OPMCH, 0);
                                     }});
            }
            if (pass == 1400) p.PostMenu(MenuItem::RSET, 0);
        };
        return s.Play(pilot);
    };
    const testing::RecordedGame played = record(true);
    const ReplayData& r = played.Replay;
    ASSERT_EQ(r.Events.size(), 2u);
    EXPECT_EQ(r.Events[0].Kind, ReplayEventKind::ChargeFrames);
    EXPECT_EQ(r.Events[0].Value, 12);
    EXPECT_EQ(r.Events[0].AfterPoll, 281u);
    EXPECT_EQ(r.Events[1].Kind, ReplayEventKind::Reset);
    EXPECT_EQ(r.End, ReplayEnd::Title);
    EXPECT_EQ(r.Frames, 1401u);
    ExpectReplayedAsPlayed(played);

    // Without the change the same keys play a different game, and the replay knows it.
    ReplayData withoutChange = r;
    withoutChange.Events.erase(withoutChange.Events.begin());
    EXPECT_FALSE(VerifyHeadless(withoutChange).Matches(withoutChange));
    EXPECT_NE(record(false).Score, played.Score);
}

// Recording only watches: the same run with and without a recorder is the same to the pass,
// the millisecond, the sound and the file.
TEST(ReplayRecording, ChangesNothingOfTheGame) {
    auto run = [](bool record) {
        HeadlessPlatform platform;
        platform.KeepLastFrame = false;
        auto g = std::make_unique<Game>(platform);
        g->Sheets = testing::SharedSheets();
        std::optional<ReplayRecorder> recorder;
        if (record) recorder.emplace(*g, platform.ProgramFolder() / "d" / "replays");
        RunStartup(*g, 77);  // factory ranking: these games earn places and names
        // Keys change at every message pump, so the blocking name entry is played too.
        std::mt19937 rng(3);
        int pumps = 0;
        platform.OnPump = [&] {
            platform.HeldKeys.clear();
            ++pumps;
            if (g->GameMode != mode::Play && g->GameMode != mode::Ending) {
                if (pumps % 4 == 0) platform.HeldKeys.insert(vk::Z);  // the opening, START
                return;
            }
            const uint32_t r = rng();
            if (r % 3 == 0) platform.HeldKeys.insert(vk::Left);
            if (r % 3 == 1) platform.HeldKeys.insert(vk::Right);
            if (r % 5 < 2) platform.HeldKeys.insert(vk::Z);
            if (r % 7 == 0) platform.HeldKeys.insert(vk::Down);
        };
        for (int passes = 0; passes < 8000; ++passes) RunPass(*g);
        platform.OnPump = nullptr;
        if (recorder) recorder->WaitForWrites();
        std::set<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(platform.ProgramFolder()))
            if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), platform.ProgramFolder()).generic_string());
        return std::make_tuple(platform.Now, platform.SoundNumbers(), platform.FramesShown, g->Score, g->RankScore,
                               g->GameMode, files);
    };
    auto plain = run(false);
    auto recorded = run(true);
    auto& files = std::get<6>(recorded);
    int replays = 0;
    for (auto it = files.begin(); it != files.end();) {
        if (it->rfind("d/replays/", 0) == 0) {
            ++replays;
            it = files.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_GE(replays, 1);
    EXPECT_EQ(plain, recorded);
}

// A playback makes no ranking entry and writes nothing into the program's folder, even for a
// score that would enter the ranking.
TEST(ReplayPlayback, WritesNoDataFileAndEntersNoRanking) {
    ReplaySession s(9);
    s.g.RankScore.fill(0);  // any score enters
    s.StartFromTitle();
    const testing::RecordedGame played = s.Play(RandomPilot(9));
    ASSERT_GT(played.Replay.Score, 0);

    const auto folder = std::filesystem::temp_directory_path() / ("novaray-playback-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        HeadlessPlatform platform(folder);
        const ReplayOutcome out = PlayReplay(platform, played.Replay, testing::SharedSheets());
        EXPECT_TRUE(out.Matches(played.Replay));
        for (int sound : platform.SoundNumbers()) EXPECT_NE(sound, 8) << "the ranking's fanfare";
        EXPECT_TRUE(platform.InputBoxPrompts.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

// The viewer's own keys never steer the playback; F1 or Esc stops it.
TEST(ReplayPlayback, ViewerKeysStopItAndNeverPlay) {
    ReplaySession s(4);
    s.StartFromTitle();
    const testing::RecordedGame played = s.Play(RandomPilot(4));

    HeadlessPlatform held;
    held.KeepLastFrame = false;
    held.HeldKeys = {vk::Left, vk::Z, vk::Shift};
    EXPECT_TRUE(PlayReplay(held, played.Replay, testing::SharedSheets()).Matches(played.Replay));

    for (int key : {vk::F1, vk::Esc}) {
        HeadlessPlatform viewer;
        viewer.KeepLastFrame = false;
        viewer.PostKeyDown(key, 5000);  // ms: a few seconds into the game
        const ReplayOutcome out = PlayReplay(viewer, played.Replay, testing::SharedSheets());
        EXPECT_TRUE(out.Stopped);
        EXPECT_LT(out.Frames, played.Replay.Frames);
        EXPECT_GT(out.Frames, 100u);
    }
}

}  // namespace
}  // namespace nova
