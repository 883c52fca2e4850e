// A machine without any usable font: the game still starts, says once on stderr what it looked
// for and which packages bring it, and draws every text with its own bitmap face. And the
// other side of fontconfig, steered through its environment: it is asked, and finds the face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frontend/frontend.h"
#include "platform/bitmap_face.h"
#include "platform/font.h"
#include "render/palette.h"
#include "render/screen_texts.h"
#include "render/stamps.h"
#include "render/text.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

int CountColour(const Image& img, int x0, int y0, int x1, int y1, uint32_t rgb) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.At(x, y) == rgb;
    return n;
}

// Runs in a process of its own whose fontconfig knows no fonts at all.
void WithoutFonts() {
    testing::HeadlessGame first, h;  // two platforms: the message still comes once
    ASSERT_FALSE(h.platform.Font().Available());
    Game& g = h.g;
    InitStartupTables(g);
    g.MenuCursor = 0;
    ClearImage(g.DISPLAY);
    DrawTitleTexts(g);
    EXPECT_GT(CountColour(g.DISPLAY, 60, 110, 440, 190, PaletteColour(15)), 500);  // the logo
    EXPECT_GT(CountColour(g.DISPLAY, 80, 230, 460, 250, PaletteColour(11)), 50);   // best ranking row
    EXPECT_GT(CountColour(g.DISPLAY, 80, 250, 460, 330, PaletteColour(15)), 200);  // the other rows
    EXPECT_GT(CountColour(g.DISPLAY, 175, 350, 320, 385, PaletteColour(14)), 50);  // [START]

    // A full-width name reads as its letters; what the face lacks is a '?'.
    FontRasterizer& font = h.platform.Font();
    const auto pixels = [&](const char* text) { return font.Render(text, 20, false).Alpha; };
    EXPECT_EQ(pixels("ＡＢＣ０"), pixels("ABC0"));
    EXPECT_EQ(pixels("♪終"), pixels("??"));
    EXPECT_EQ(pixels("\xff\x41"), pixels("?A"));  // broken UTF-8 too
    EXPECT_TRUE(font.HasGlyph(U'Ｚ'));
    EXPECT_FALSE(font.HasGlyph(U'♪'));

    // Texts are clipped at the surface's edges like any other.
    Image small(8, 8, 0);
    DrawText(g, small, "WIDE TEXT", 30, 15, -5, -5, 1);
    EXPECT_GT(CountColour(small, 0, 0, 8, 8, PaletteColour(15)), 0);
}

TEST(NoFont, TheGameSaysOnceWhatItLookedForAndDrawsItsTextsWithItsOwnFace) {
    if (std::getenv("NOVA_NO_FONT_CHILD")) {
        WithoutFonts();
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("novaray-nofont-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const fs::path config = work / "fonts.conf", log = work / "stderr.txt";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
        ::setenv("NOVA_NO_FONT_CHILD", "1", 1);
        const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, STDERR_FILENO);
        ::execl("/proc/self/exe", "novaray_tests", "--gtest_filter=NoFont.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream in(log);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run without fonts failed:\n" << said;
    const std::string message = "no usable font found";
    const auto at = said.find(message);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(message, at + 1), std::string::npos) << "said more than once:\n" << said;
    EXPECT_NE(said.find("fonts-ipafont-gothic"), std::string::npos);
    EXPECT_NE(said.find("fonts-vlgothic"), std::string::npos);
    EXPECT_NE(said.find("VL PGothic"), std::string::npos);  // which faces it looked for
    fs::remove_all(work);
}

// fontconfig is loaded only when it is asked; steered to the system's configuration it finds the
// face the game otherwise takes straight from where the packages put it, and the texts match.
TEST(SteeredFont, FontconfigIsAskedAndFindsTheFaceTheGameTakesOtherwise) {
    const char* config = "/etc/fonts/fonts.conf";
    if (!fs::exists(config) || std::getenv("FONTCONFIG_FILE") != nullptr || std::getenv("FONTCONFIG_PATH") != nullptr ||
        std::getenv("FONTCONFIG_SYSROOT") != nullptr)
        GTEST_SKIP() << "no system fontconfig configuration, or fontconfig already steered";
    FontRasterizer direct;
    ASSERT_TRUE(direct.Available());
    ::setenv("FONTCONFIG_FILE", config, 1);
    FontRasterizer asked;
    ::unsetenv("FONTCONFIG_FILE");
    ASSERT_TRUE(asked.Available());
    EXPECT_EQ(asked.FontFile(), direct.FontFile());
    EXPECT_EQ(asked.Render("NOVA RAY 溜め", 20, false).Alpha, direct.Render("NOVA RAY 溜め", 20, false).Alpha);
}

}  // namespace
}  // namespace nova
