// Ending the game from outside: the three signals a desktop sends take the window's close road,
// and once the game has ended no driver can keep the process alive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl/sdl_platform.h"

namespace nova {
namespace {

struct CloseSink : MessageSink {
    struct Closed {};
    int closes = 0;
    void OnKeyDown(int) override {}
    void OnKeyUp(int) override {}
    void OnTimer() override {}
    void OnClose() override {
        ++closes;
        throw Closed{};
    }
    void OnMenu(MenuItem, int) override {}
};

TEST(SdlExit, InterruptTerminateAndHangUpEachCloseTheGameAtTheNextPump) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // A game started in the background by a script inherits SIGINT ignored and keeps it so;
        // this test is about a game started from a terminal or a desktop.
        std::signal(signal, SIG_DFL);
        SdlPlatform platform;
        CloseSink sink;
        platform.SetMessageSink(&sink);
        platform.ProcessMessages();
        ASSERT_EQ(sink.closes, 0);
        std::raise(signal);  // the process lives on: the signal only asks the game to end
        EXPECT_THROW(platform.ProcessMessages(), CloseSink::Closed);
        EXPECT_EQ(sink.closes, 1);
        EXPECT_NO_THROW(platform.ProcessMessages());  // asked once, closed once
    }
}

TEST(SdlExit, OnceTheGameHasEndedAHeldShutdownStillEndsInTimeWithStatusZero) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SdlPlatform::LeaveWithin(200);
        std::this_thread::sleep_for(std::chrono::seconds(20));  // a driver that never lets go
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace nova
