// Two copies of the game on one data folder (a family sharing a computer, two windows opened by
// mistake): each one's ranking entries and settings changes survive the other's saves, and each
// title shows what the other ranked once it is back there. Also what a failed save tells the
// player, and the menu's marks when the level was changed on the option screen.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "frontend_fixture.h"
#include "platform/files.h"
#include "shell/menu_commands.h"
#include "shell/shell.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own that both copies take as the folder holding `d`.
struct SharedFolder {
    fs::path Path = MakeOwnTemporaryFolder("novaray-shared-");
    ~SharedFolder() {
        std::error_code ec;
        if (!Path.empty()) fs::remove_all(Path, ec);
    }
    fs::path ScoreFile() const { return Path / "d" / "score.dat"; }
    fs::path OptionFile() const { return Path / "d" / "option.dat"; }
};

// One copy of the game, started as far as the title's tables.
struct Copy {
    HeadlessPlatform platform;
    Game g{platform};
    testing::KeyScript keys;

    explicit Copy(const fs::path& folder) : platform(folder) {
        RunStartup(g, 7);
        keys.Attach(platform);
    }
    // Ends a game with this score and enters a name at once (seven blanks).
    void Rank(int16_t difficulty, int16_t score, int16_t stage) {
        g.Difficulty = difficulty;
        g.Score = score;
        g.Stage = stage;
        g.GameMode = mode::Play;
        if (RankingPlace(g) != NotRanked) {
            keys.MoveTo(1, 0, 13, 4);
            keys.Press(vk::Z);
        }
        const int16_t frameWait = g.FrameWait;
        g.FrameWait = 0;  // one pump per pass of the entry
        RecordRankingEntry(g);
        g.FrameWait = frameWait;
    }
    void Quit() { EXPECT_THROW(QuitGame(g), GameQuit); }
    std::array<int16_t, 5> Scores(int16_t difficulty) const {
        std::array<int16_t, 5> out{};
        for (int i = 0; i < 5; ++i) out[static_cast<std::size_t>(i)] = g.RankScore[difficulty * 5 + i];
        return out;
    }
};

std::array<int16_t, 5> ScoresInFile(const fs::path& folder, int16_t difficulty) {
    Copy reader(folder);
    return reader.Scores(difficulty);
}

TEST(SharedFolder, BothCopiesRankingEntriesAreKeptAndBothTitlesShowThem) {
    SharedFolder folder;
    Copy first(folder.Path), second(folder.Path);  // both started before either saves

    first.Rank(0, 9000, 3);
    second.Rank(0, 8000, 2);  // its own view still has the factory ranking
    const std::array<int16_t, 5> both = {9000, 8000, 4000, 3500, 3000};
    EXPECT_EQ(ScoresInFile(folder.Path, 0), both);
    EXPECT_EQ(second.Scores(0), both);
    EXPECT_EQ(second.g.RankStage[0], 3);  // the other copy's entry whole, not only its score

    ReturnToTitle(first.g);  // the first copy learns of the second one's entry at its title
    EXPECT_EQ(first.Scores(0), both);

    // A later entry of the first copy goes in among both, by the ranking's own rule.
    first.Rank(0, 8500, 4);
    const std::array<int16_t, 5> three = {9000, 8500, 8000, 4000, 3500};
    EXPECT_EQ(ScoresInFile(folder.Path, 0), three);
    ReturnToTitle(second.g);
    EXPECT_EQ(second.Scores(0), three);
}

TEST(SharedFolder, EachCopysSettingsChangesAreKeptAndTheRestStaysAsOnDisk) {
    SharedFolder folder;
    Copy first(folder.Path), second(folder.Path);

    RunMenuCommand(first.g, MenuItem::LVLA, 2);  // EXPERT
    second.g.FrameWait = 45;                       // as the option screen's SPEED would
    first.Quit();
    second.Quit();

    Copy after(folder.Path);
    EXPECT_EQ(after.g.Difficulty, 2);
    EXPECT_EQ(after.g.FrameWait, 45);
}

TEST(SharedFolder, TwoRealProcessesRankingAtOnceBothGetIntoTheFileAndBothTitles) {
    SharedFolder folder;
    int toChildren[2], fromChildren[2];
    ASSERT_EQ(::pipe(toChildren), 0);
    ASSERT_EQ(::pipe(fromChildren), 0);
    const int16_t scores[2] = {7000, 6000};
    pid_t children[2] = {-1, -1};
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] != 0) continue;
        // The child: start, say so, wait for the word, rank, wait for the other's save, go to
        // the title and tell what it shows.
        int status = 1;
        {
            Copy copy(folder.Path);
            char go = 0;
            if (::write(fromChildren[1], "L", 1) == 1 && ::read(toChildren[0], &go, 1) == 1) {
                copy.Rank(1, scores[c], 2);
                if (::write(fromChildren[1], "S", 1) == 1 && ::read(toChildren[0], &go, 1) == 1) {
                    ReturnToTitle(copy.g);
                    const bool sees = copy.g.RankScore[5] == 7000 && copy.g.RankScore[6] == 6000;
                    status = sees ? 0 : 3;
                }
            }
        }
        ::_exit(status);
    }
    ::close(fromChildren[1]);
    ::close(toChildren[0]);
    auto await = [&](char expected) {
        for (int i = 0; i < 2; ++i) {
            pollfd ready{fromChildren[0], POLLIN, 0};
            ASSERT_EQ(::poll(&ready, 1, 20000), 1) << "a copy stopped answering";
            char word = 0;
            ASSERT_EQ(::read(fromChildren[0], &word, 1), 1);
            ASSERT_EQ(word, expected);
        }
    };
    await('L');                                     // both have read the factory ranking
    ASSERT_EQ(::write(toChildren[1], "gg", 2), 2);  // both rank at once
    await('S');
    ASSERT_EQ(::write(toChildren[1], "gg", 2), 2);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy's title lacks an entry";
    }
    const std::array<int16_t, 5> both = {7000, 6000, 5000, 4500, 4000};  // over the factory HARD ranking
    EXPECT_EQ(ScoresInFile(folder.Path, 1), both);
    for (int fd : {toChildren[1], fromChildren[0]}) ::close(fd);
}

TEST(SharedFolder, AStartingCopyLeavesTheOtherCopysSaveInProgressAlone) {
    SharedFolder folder;
    const fs::path d = folder.Path / "d";
    fs::create_directories(d);
    // One temporary file held by a save in progress (locked, as a save holds it), one left by
    // a save that was killed.
    const fs::path live = d / ".score.dat.Live01", stale = d / ".option.dat.Dead01";
    const int held = ::open(live.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ::close(::open(stale.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));

    Copy starting(folder.Path);
    EXPECT_TRUE(fs::exists(live));
    EXPECT_FALSE(fs::exists(stale));
    ::close(held);  // the save ends (here without its rename): the next start removes it
    Copy later(folder.Path);
    EXPECT_FALSE(fs::exists(live));
}

TEST(SharedFolder, AFailedRankingSaveIsSaidOnTheTerminalAndInTheMessageBox) {
    SharedFolder folder;
    Copy copy(folder.Path);
    fs::create_directories(folder.ScoreFile() / "in-the-way");  // score.dat is a folder
    copy.Rank(0, 9000, 3);
    ASSERT_EQ(copy.platform.Warnings.size(), 1u);
    EXPECT_NE(copy.platform.Warnings[0].find(folder.ScoreFile().string()), std::string::npos);
    ASSERT_EQ(copy.platform.MessageBoxes.size(), 1u);
    const std::string& box = copy.platform.MessageBoxes[0];
    EXPECT_EQ(box.rfind(RankingNotSavedText, 0), 0u) << box;
    EXPECT_NE(box.find(folder.ScoreFile().string()), std::string::npos) << box;
    EXPECT_EQ(copy.Scores(0)[0], 9000);  // kept in this run, and tried again at the next save

    fs::remove_all(folder.ScoreFile());
    copy.Rank(0, 100, 1);  // not ranked: no entry, no save
    ReturnToTitle(copy.g);
    EXPECT_EQ(copy.Scores(0)[0], 9000);
    copy.Rank(0, 8000, 2);
    EXPECT_EQ(ScoresInFile(folder.Path, 0), (std::array<int16_t, 5>{9000, 8000, 4000, 3500, 3000}));
    EXPECT_EQ(copy.platform.MessageBoxes.size(), 1u);
}

TEST(SharedFolder, ASettingsLinkIsFollowedOnlyToSettings) {
    struct Case {
        const char* name;
        std::vector<uint8_t> target;  // empty vector with `missing`: no target yet
        bool missing;
        bool saved;
    };
    std::vector<uint8_t> settings;
    {
        SharedFolder scratch;
        Copy c(scratch.Path);
        settings = OptionFileBytes(c.g);
    }
    const std::string text = "# my dotfiles, synced\nalias ll='ls -l'\n";  // 38 bytes of someone's
    const Case cases[] = {
        {"a link to settings", settings, false, true},
        {"a link to where settings are to be made", {}, true, true},
        {"a link to another file of the player's", std::vector<uint8_t>(text.begin(), text.end()), false, false},
        {"a link to a 32-byte file that is no settings", std::vector<uint8_t>(32, 0x7f), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder folder;
        const fs::path target = folder.Path / "elsewhere.bin";
        fs::create_directories(folder.Path / "d");
        if (!c.missing) {
            std::FILE* f = std::fopen(target.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.target.data(), 1, c.target.size(), f);
            std::fclose(f);
        }
        fs::create_symlink("../elsewhere.bin", folder.OptionFile());
        Copy copy(folder.Path);
        copy.g.FrameWait = 55;
        copy.Quit();
        EXPECT_TRUE(fs::is_symlink(folder.OptionFile()));
        const auto after = ReadFileCapped(target, 1 << 16);
        if (c.saved) {
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->size(), 32u);
            EXPECT_TRUE(copy.platform.Warnings.empty());
        } else {
            EXPECT_EQ(after, c.target);
            ASSERT_EQ(copy.platform.Warnings.size(), 1u);
            EXPECT_NE(copy.platform.Warnings[0].find(folder.OptionFile().string()), std::string::npos);
        }
    }
}

TEST(SharedFolder, TheMenuMarksTheLevelInForceHoweverItWasChanged) {
    SharedFolder folder;
    Copy copy(folder.Path);
    auto marks = [&copy](MenuItem item, int items) {
        std::vector<int> checked;
        for (int i = 0; i < items; ++i)
            if (copy.platform.MenuChecked_(item, i)) checked.push_back(i);
        return checked;
    };
    RunMenuCommand(copy.g, MenuItem::LVLA, 0);
    // LEVEL to HARD on the option screen, then EXPERT from the menu.
    copy.g.GameMode = mode::Option;
    copy.g.MenuCursor = 1;
    copy.keys.Steps.clear();
    copy.platform.OnPump = nullptr;
    copy.platform.HeldKeys = {vk::Right};
    OptionScreenStep(copy.g);
    copy.platform.HeldKeys.clear();
    OptionScreenStep(copy.g);
    ASSERT_EQ(copy.g.Difficulty, 1);
    EXPECT_EQ(marks(MenuItem::LVLA, 3), std::vector<int>{1});
    RunMenuCommand(copy.g, MenuItem::LVLA, 2);
    EXPECT_EQ(marks(MenuItem::LVLA, 3), std::vector<int>{2});
    RunMenuCommand(copy.g, MenuItem::CHTY, 1);
    RunMenuCommand(copy.g, MenuItem::CHTY, 0);
    EXPECT_EQ(marks(MenuItem::CHTY, 2), std::vector<int>{0});
}

}  // namespace
}  // namespace nova
