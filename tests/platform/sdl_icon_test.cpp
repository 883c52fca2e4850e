// The window's icon is the ship icon the install ships, with its transparency.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/png_decode.h"
#include "platform/sdl/sdl_icon.h"

namespace nova {
namespace {

TEST(ShipIcon, IsTheInstalledIconWithItsTransparency) {
    std::ifstream file(std::string(NOVA_SOURCE_DIR) + "/data/icons/64x64/io.github.novaray.NovaRay.png",
                       std::ios::binary);
    // A file that cannot be opened gives an empty vector, so the comparison below fails instead of
    // passing unnoticed.
    const std::vector<uint8_t> installed{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto built = ShipIconPng();
    // The built-in bytes must equal the installed file exactly, so changing one icon means
    // changing the other.
    EXPECT_EQ(std::vector<uint8_t>(built.begin(), built.end()), installed);

    RgbaPicture icon;
    ASSERT_TRUE(DecodePngRgba(built, icon));
    ASSERT_EQ(icon.Width, 64);
    ASSERT_EQ(icon.Height, 64);
    // The size is asserted first because `alpha` indexes without a bounds check. Four bytes a
    // pixel with alpha last puts (32, 32) at (32 * 64 + 32) * 4 + 3 = 8323.
    ASSERT_EQ(icon.Bytes.size(), 64u * 64u * 4u);
    auto alpha = [&](int x, int y) { return icon.Bytes[(static_cast<std::size_t>(y) * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << "the corner is see-through";
    EXPECT_EQ(alpha(32, 32), 255) << "the ship is solid";
}

TEST(ShipIcon, BadBytesAreRefusedAndTheWindowKeepsItsDefault) {
    // Seven bytes are fewer than the eight of a PNG signature, so this fails before any picture
    // data.
    const uint8_t notAPicture[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    RgbaPicture icon;
    EXPECT_FALSE(DecodePngRgba(notAPicture, icon));
    EXPECT_FALSE(DecodePngRgba({}, icon));
    // Neither refusal may leave a width in the picture.
    EXPECT_EQ(icon.Width, 0);
    EXPECT_FALSE(SetShipIcon(nullptr));
}

TEST(ShipIcon, IsSetOnAWindow) {
    // The final 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("icon", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_TRUE(SetShipIcon(window));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace nova
