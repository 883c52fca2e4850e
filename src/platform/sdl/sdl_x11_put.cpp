#include "platform/sdl/sdl_x11_put.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <atomic>

namespace nova::sdl {

namespace {
thread_local int puttingWithoutRoundTrip = 0;
std::atomic<uint64_t> leftOut{0};
}  // namespace

PutWithoutRoundTrip::PutWithoutRoundTrip() { ++puttingWithoutRoundTrip; }
PutWithoutRoundTrip::~PutWithoutRoundTrip() { --puttingWithoutRoundTrip; }

uint64_t RoundTripsLeftOut() { return leftOut.load(std::memory_order_relaxed); }

}  // namespace nova::sdl

#if defined(__linux__)
// The display library's own XSync and XFlush, looked up past this program. The game's headers
// and Xlib's do not mix (its macros), so the display is only named here.
struct _XDisplay;
extern "C" __attribute__((visibility("default"))) int XSync(_XDisplay* display, int discard) {
    using Call = int (*)(_XDisplay*, int);
    using Flush = int (*)(_XDisplay*);
    static const auto sync = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "XSync"));
    static const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "XFlush"));
    if (nova::sdl::puttingWithoutRoundTrip > 0 && flush != nullptr) {
        nova::sdl::leftOut.fetch_add(1, std::memory_order_relaxed);
        return flush(display);
    }
    return sync != nullptr ? sync(display, discard) : 0;
}
#endif
