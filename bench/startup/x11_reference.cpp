// The floor the game's start and presentation are measured against: a plain X11 program that
// opens a 480 x 499 window and puts a 480 x 480 picture drawn on the processor into it, whole,
// 33 times a second (through shared memory where the server offers it), as the game's software
// path does. It says on stderr when its first picture has reached the display, on the same
// monotonic clock the game uses for that line. Runs until killed or its window is closed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int Width = 480, Height = 499, Picture = 480;
constexpr long FramePeriodNs = 30'000'000;  // 33 frames a second

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A picture that changes every frame: a band of colour moving down over dark blue.
void Paint(uint32_t* pixels, int stride, int frame) {
    for (int y = 0; y < Picture; ++y) {
        const uint32_t c = ((y + frame * 4) % Picture) < 24 ? 0x00FFC040u : 0x00102040u;
        uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < Picture; ++x) row[x] = c;
    }
}

}  // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "x11_reference: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    Visual* visual = DefaultVisual(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, Width, Height, 0, 0,
                                     BlackPixel(dpy, screen));
    XStoreName(dpy, win, "x11 reference");
    Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &close, 1);
    XSelectInput(dpy, win, ExposureMask | StructureNotifyMask);
    GC gc = XCreateGC(dpy, win, 0, nullptr);

    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    const bool useShm = XShmQueryExtension(dpy) == True;
    if (useShm) {
        image = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &shm, Picture, Picture);
        shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        XShmAttach(dpy, &shm);
        XSync(dpy, False);
        shmctl(shm.shmid, IPC_RMID, nullptr);  // freed once both sides let go
    } else {
        char* data = static_cast<char*>(std::calloc(static_cast<size_t>(Picture) * Picture, 4));
        image = XCreateImage(dpy, visual, depth, ZPixmap, 0, data, Picture, Picture, 32, 0);
    }

    XMapWindow(dpy, win);
    // The window is on the screen once it is mapped and exposed.
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        if (e.type == Expose) break;
    }

    auto* pixels = reinterpret_cast<uint32_t*>(image->data);
    const int stride = image->bytes_per_line / 4;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int frame = 0;; ++frame) {
        Paint(pixels, stride, frame);
        if (useShm) XShmPutImage(dpy, win, gc, image, 0, 0, 0, 0, Picture, Picture, False);
        else XPutImage(dpy, win, gc, image, 0, 0, 0, 0, Picture, Picture);
        XSync(dpy, False);
        if (frame == 0) std::fprintf(stderr, "x11_reference: first frame shown at %.3f ms (monotonic clock)\n", MonotonicMs());
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == close) return 0;
        }
        next.tv_nsec += FramePeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
