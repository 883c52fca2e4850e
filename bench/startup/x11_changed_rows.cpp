// The true floor of the game's presentation: a plain X11 program that puts only the rows that
// changed, nothing more. Before its window opens it plays the game headless (the same title,
// then a game flown by the measuring tool's pilot, bench/startup/pilot.h) and keeps, for each
// frame, only the stretch of each row that differs from the frame before, to the pixel. Then
// it shows those frames 32 times a second (a pass of 31 ms, as the game's), putting into its
// shared-memory picture and handing to the server only those stretches, in the rectangles the
// game's own rule makes of them (platform/put_rects.h). The title loops until SIGUSR1, then
// play loops. Says on stderr when its first picture reached the display. Runs until killed.
// The game's headers come before Xlib's, whose macros (None, Status, ...) would clash with them.
#include "game/game.h"
#include "pilot.h"
#include "platform/headless/headless_platform.h"
#include "platform/put_rects.h"
#include "shell/shell.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <malloc.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int Picture = 480;
constexpr long FramePeriodNs = 31'000'000;
// frames: ten seconds of the title, twenty of play (the stretch the tool measures)
constexpr int TitleFrames = 320, PlayFrames = 640;

// What one frame changed: per row the stretch, and those stretches' pixels one after another.
struct Change {
    std::vector<nova::RowSpan> rows;
    std::vector<uint32_t> pixels;
};

Change Diff(const nova::Image& before, const nova::Image& after) {
    Change c;
    c.rows.resize(Picture);
    for (int y = 0; y < Picture; ++y) {
        const uint32_t* a = before.Pixels.data() + static_cast<std::ptrdiff_t>(y) * Picture;
        const uint32_t* b = after.Pixels.data() + static_cast<std::ptrdiff_t>(y) * Picture;
        int x0 = 0, x1 = Picture;
        while (x0 < Picture && a[x0] == b[x0]) ++x0;
        if (x0 == Picture) continue;
        while (a[x1 - 1] == b[x1 - 1]) --x1;
        c.rows[static_cast<std::size_t>(y)] = {x0, x1};
        c.pixels.insert(c.pixels.end(), b + x0, b + x1);
    }
    return c;
}

// A loop of frames: the changes from each to the next, the last leading back to the first.
struct Loop {
    nova::Image first;
    std::vector<Change> changes;
};

Loop Record(nova::HeadlessPlatform& platform, nova::Game& g, int frames, uint32_t playStart, bool flying) {
    Loop loop;
    nova::Image before;
    for (int i = 0; i < frames; ++i) {
        if (flying) {
            const pilot::Keys k = pilot::At(platform.Now - playStart, g.GameMode == nova::mode::Play);
            platform.HeldKeys.clear();
            if (k.left) platform.HeldKeys.insert(nova::vk::Left);
            if (k.right) platform.HeldKeys.insert(nova::vk::Right);
            if (k.shot) platform.HeldKeys.insert(nova::vk::Z);
        }
        nova::RunPass(g);
        const nova::Image& frame = platform.LastFrame;
        if (i == 0) loop.first = frame;
        else loop.changes.push_back(Diff(before, frame));
        before = frame;
    }
    loop.changes.push_back(Diff(before, loop.first));
    return loop;
}

std::pair<Loop, Loop> PlayHeadless() {
    nova::HeadlessPlatform platform;
    nova::Game g(platform);
    nova::RunStartup(g, 1);
    for (int pass = 0; g.GameMode != nova::mode::Title && pass < 2000; ++pass) {
        platform.HeldKeys = pass % 2 == 0 ? std::set<int>{nova::vk::Z} : std::set<int>{};
        nova::RunPass(g);
    }
    platform.HeldKeys.clear();
    for (int pass = 0; pass < 10; ++pass) nova::RunPass(g);
    Loop title = Record(platform, g, TitleFrames, 0, false);
    platform.HeldKeys = {nova::vk::Z};  // START
    nova::RunPass(g);
    platform.HeldKeys.clear();
    nova::RunPass(g);
    Loop play = Record(platform, g, PlayFrames, platform.Now, true);
    return {std::move(title), std::move(play)};
}

volatile sig_atomic_t playing = 0;
void StartPlay(int) { playing = 1; }

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace

int main() {
    signal(SIGUSR1, StartPlay);
    const auto [title, play] = PlayHeadless();
    malloc_trim(0);  // what the headless game took is given back before the window opens

    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr || XShmQueryExtension(dpy) != True) {
        std::fprintf(stderr, "x11_changed_rows: cannot open the display with shared memory\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, Picture, Picture, 0, 0,
                                     BlackPixel(dpy, screen));
    XStoreName(dpy, win, "x11 changed rows");
    XSelectInput(dpy, win, ExposureMask);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                                    ZPixmap, nullptr, &shm, Picture, Picture);
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    XMapWindow(dpy, win);
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        if (e.type == Expose) break;
    }

    auto* pixels = reinterpret_cast<uint32_t*>(image->data);
    const int stride = image->bytes_per_line / 4;
    auto putWhole = [&](const nova::Image& frame) {
        for (int y = 0; y < Picture; ++y)
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * stride,
                        frame.Pixels.data() + static_cast<std::ptrdiff_t>(y) * Picture, Picture * 4);
        XShmPutImage(dpy, win, gc, image, 0, 0, 0, 0, Picture, Picture, False);
        XSync(dpy, False);
    };
    putWhole(title.first);
    std::fprintf(stderr, "x11_changed_rows: first frame shown at %.3f ms (monotonic clock)\n", MonotonicMs());

    std::vector<nova::PutRect> rects;
    const Loop* loop = &title;
    std::size_t at = 0;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        next.tv_nsec += FramePeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        if (playing && loop == &title) {
            loop = &play;
            at = 0;
            putWhole(play.first);
            continue;
        }
        const Change& c = loop->changes[at];
        at = (at + 1) % loop->changes.size();
        const uint32_t* from = c.pixels.data();
        for (int y = 0; y < Picture; ++y) {
            const nova::RowSpan s = c.rows[static_cast<std::size_t>(y)];
            if (s.X1 <= s.X0) continue;
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * stride + s.X0, from,
                        static_cast<std::size_t>(s.X1 - s.X0) * 4);
            from += s.X1 - s.X0;
        }
        nova::RectsForRowSpans(c.rows, 1, 0, 0, rects);
        for (const nova::PutRect& r : rects)
            XShmPutImage(dpy, win, gc, image, r.X, r.Y, r.X, r.Y, static_cast<unsigned>(r.W), static_cast<unsigned>(r.H),
                         False);
        XSync(dpy, False);
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
    }
}
