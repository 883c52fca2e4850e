// The window on a real X server (an Xvfb of the test's own): the changed rows are put without
// waiting for the server's answer, and what the server shows is still the frame, pixel for
// pixel, after every put. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_x11_put.h"
#include "render/stamps.h"
#include "support/own_xvfb.h"

// The display library's headers come last: their macros (None, Status, ...) clash with the game's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace nova {
namespace {

// Sets one environment variable for the life of the object.
class EnvFor {
public:
    EnvFor(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvFor() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    EnvFor(const EnvFor&) = delete;
    EnvFor& operator=(const EnvFor&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Whether the X server has the window mapped at `width` by `height`.
bool Viewable(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    const auto get = reinterpret_cast<GetAttributes>(dlsym(RTLD_DEFAULT, "XGetWindowAttributes"));
    XWindowAttributes a{};
    return get != nullptr && get(info.info.x11.display, info.info.x11.window, &a) != 0 && a.map_state == IsViewable &&
           a.width == width && a.height == height;
}

// What the X server shows of the window in `r` (0x00RRGGBB), read after a round trip on the
// window's own connection, so that every put before it has been carried out.
Image ServerPixels(SDL_Window* window, const PixelRect& r) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    const auto getImage = reinterpret_cast<GetImage>(dlsym(RTLD_DEFAULT, "XGetImage"));
    if (getImage == nullptr) return {};
    XSync(info.info.x11.display, False);
    XImage* shot = getImage(info.info.x11.display, info.info.x11.window, r.X, r.Y, static_cast<unsigned>(r.W),
                            static_cast<unsigned>(r.H), AllPlanes, ZPixmap);
    if (shot == nullptr) return {};
    Image out(r.W, r.H);
    if (shot->bits_per_pixel == 32) {
        for (int y = 0; y < r.H; ++y)
            for (int x = 0; x < r.W; ++x)
                out.At(x, y) = reinterpret_cast<const uint32_t*>(shot->data + static_cast<std::ptrdiff_t>(y) * shot->bytes_per_line)[x] &
                               0xFFFFFFu;
    }
    shot->f.destroy_image(shot);  // XDestroyImage, a macro of Xutil.h
    return out;
}

TEST(SdlX11Put, TheServerShowsEveryFrameExactlyThoughNoPutWaitsForItsAnswer) {
    testing::OwnXvfb server;  // 1600 tall: the window at 3x fits, put at the top left
    if (server.Name().empty()) GTEST_SKIP() << "no Xvfb here";
    const EnvFor display("DISPLAY", server.Name());
    const EnvFor driver("SDL_VIDEODRIVER", "x11");
    const EnvFor software("SDL_RENDER_DRIVER", "software");
    for (const int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        SdlPlatform platform;
        platform.SetClientSize(480, 499);
        platform.ShowWindow();
        const int bar = platform.MenuBarHeight();
        SDL_SetWindowPosition(platform.Window(), 0, 0);
        SDL_SetWindowSize(platform.Window(), 480 * scale, bar + 499 * scale);
        Image frame(SurfaceSize, SurfaceSize);
        for (int wait = 0; wait < 100 && !Viewable(platform.Window(), 480 * scale, bar + 499 * scale); ++wait) {
            platform.ShowFrame(frame);
            platform.ProcessMessages();
            SDL_Delay(20);
        }
        ASSERT_TRUE(Viewable(platform.Window(), 480 * scale, bar + 499 * scale)) << "the window never showed";
        const uint64_t before = sdl::RoundTripsLeftOut();
        for (int i = 0; i < 10; ++i) {
            ClearImage(frame);
            FillBox(frame, 37 * i % 400, 23 * i % 440, 37 * i % 400 + 30, 23 * i % 440 + 20, 0xFF8000u + i);
            FillBox(frame, 470 - 5 * i, 300, 479 - 5 * i, 303, 0x00FF00u);
            platform.ShowFrame(frame);
            platform.ProcessMessages();
            const PixelRect at = platform.PictureRect();
            ASSERT_EQ(at.W, 480 * scale);
            const Image shown = ServerPixels(platform.Window(), at);
            ASSERT_EQ(shown.Width, at.W) << "the server's pixels could not be read";
            int wrong = 0;
            for (int y = 0; y < at.H && wrong < 5; ++y)
                for (int x = 0; x < at.W && wrong < 5; ++x) {
                    const uint32_t want = std::as_const(frame).At(x / scale, y / scale);
                    const uint32_t got = std::as_const(shown).At(x, y);
                    if (got != want) {
                        ++wrong;
                        ADD_FAILURE() << "frame " << i << " at " << x << ", " << y << ": " << std::hex << got << " not "
                                      << want;
                    }
                }
        }
        // The first frames go whole (a new window, a new size); most of the rest are changed rows.
        // Only where the program hands its XSync on (a linker that can export it: CMakeLists.txt).
        if (dlsym(RTLD_DEFAULT, "XSync") == reinterpret_cast<void*>(&XSync)) {
            EXPECT_GE(sdl::RoundTripsLeftOut() - before, 5u) << "the changed rows were put with a round trip";
        }
    }
}

}  // namespace
}  // namespace nova
