// Pacing of the frame loop on the real desktop (SDL under X), measured side by side in one run:
// the game's own pass (its wait sleeps in SdlPlatform::Idle) against a reference whose wait
// polls the clock and the message queue without a break. For each: the pass length (median and
// 99th percentile) and the processor time the process used per second of wall time.
// Usage: novaray_pacing [passes per run, default 300]; needs an X display (run-pacing.sh starts
// one). Exits 1 when the game's pass misses its target.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "game/game.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace {

constexpr int16_t FrameWait = 30;  // ms, the default: a pass lasts at least 31 ms
constexpr int16_t IdleMode = 3;    // a game mode without a handler: a pass runs only the loop
constexpr int WarmUpPasses = 20;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Figures {
    double medianMs, p99Ms, maxMs, cpuPerWall;
};

Figures Measure(int passes, const std::function<void()>& pass) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < WarmUpPasses; ++i) pass();
    std::vector<double> lengths;
    lengths.reserve(static_cast<std::size_t>(passes));
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    auto last = wall0;
    for (int i = 0; i < passes; ++i) {
        pass();
        const auto now = Clock::now();
        lengths.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double wall = std::chrono::duration<double>(last - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    std::sort(lengths.begin(), lengths.end());
    const std::size_t n = lengths.size();
    const double median = n % 2 ? lengths[n / 2] : (lengths[n / 2 - 1] + lengths[n / 2]) / 2;
    const std::size_t p99 = std::min(n - 1, (n * 99 + 99) / 100 - 1);
    return {median, lengths[p99], lengths.back(), cpu / wall};
}

void Print(const char* name, const Figures& f) {
    std::printf("%-44s %9.3f %9.3f %9.3f %9.4f\n", name, f.medianMs, f.p99Ms, f.maxMs, f.cpuPerWall);
}

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    nova::SdlPlatform platform;
    auto game = std::make_unique<nova::Game>(platform);
    nova::Game& g = *game;
    nova::AttachMessageSink(g);
    g.FrameWait = FrameWait;
    g.GameMode = IdleMode;
    g.MSCREEN = nova::Image(nova::SurfaceSize, nova::SurfaceSize, 0x00102040);
    platform.SetCaption("NOVA RAY pacing");
    platform.SetClientSize(480, 499);
    platform.ShowWindow();
    platform.ShowFrame(g.MSCREEN);

    // The pass of the frame loop, its wait sleeping in Idle.
    auto sleeping = [&] { nova::RunPass(g); };
    // The same pass, drawing one new frame each time (the present is part of the cost).
    uint32_t shade = 0;
    auto sleepingWithFrames = [&] {
        g.MSCREEN.At(static_cast<int>(shade % 480), 0) = shade;
        ++shade;
        platform.ShowFrame(g.MSCREEN);
        nova::RunPass(g);
    };
    // The reference: the same steps, but the wait polls the messages and the clock nonstop.
    auto polling = [&] {
        const uint32_t frameStart = platform.Clock();
        platform.ProcessMessages();
        const auto elapsed = static_cast<int32_t>(platform.Clock() - frameStart);
        if (elapsed >= FrameWait) return;
        const uint32_t start = platform.Clock();
        do platform.ProcessMessages();
        while (static_cast<int64_t>(static_cast<uint32_t>(platform.Clock() - start)) <= FrameWait - elapsed);
    };

    std::printf("pacing at FrameWait %d ms, %d passes per run\n", FrameWait, passes);
    std::printf("%-44s %9s %9s %9s %9s\n", "wait", "median ms", "p99 ms", "max ms", "cpu/wall");
    const Figures sleep = Measure(passes, sleeping);
    Print("sleeping wait (BusyWait + Idle)", sleep);
    const Figures poll = Measure(passes, polling);
    Print("polling reference (ProcessMessages + clock)", poll);
    const Figures frames = Measure(passes, sleepingWithFrames);
    Print("sleeping wait, a new frame every pass", frames);
    std::printf("cpu/wall of the sleeping wait against polling: %.4f\n", sleep.cpuPerWall / poll.cpuPerWall);

    // The targets: a 31 ms pass to within half a ms, rarely later than 33 ms, almost no processor.
    const bool met = sleep.medianMs >= 30.5 && sleep.medianMs <= 31.5 && sleep.p99Ms <= 33.0 && sleep.cpuPerWall <= 0.03;
    std::printf("sleeping wait %s its target (median 31 +-0.5 ms, p99 <= 33 ms, cpu/wall <= 0.03)\n",
                met ? "meets" : "MISSES");
    return met ? 0 : 1;
}
