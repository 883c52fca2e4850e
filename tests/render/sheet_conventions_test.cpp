// The built-in sprite sheets keep the sizes, cells and mask conventions the stamps rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "render/sheets.h"

namespace nova {
namespace {

enum class Ground { White, Black };

using Pick = const Image& (*)(const SpriteSheets&);

struct SheetCase {
    const char* Name;
    Pick Sheet;
    Pick Mask;
    int Width, Height;  // pixels
    int CellWidth;      // cells lie side by side in one row
    Ground Kind;
    bool SoftEdges;     // grey mask pixels allowed (explosions, rings, the charge glow)
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.Name; }

#define NOVA_PICK(expr) [](const SpriteSheets& s) -> const Image& { return s.expr; }

const SheetCase Sheets[] = {
    {"PL", NOVA_PICK(PL), NOVA_PICK(PLM), 96, 32, 32, Ground::White, false},
    {"EN1", NOVA_PICK(EN[1]), NOVA_PICK(ENM[1]), 64, 16, 16, Ground::White, false},
    {"EN2", NOVA_PICK(EN[2]), NOVA_PICK(ENM[2]), 32, 32, 32, Ground::White, false},
    {"EN3", NOVA_PICK(EN[3]), NOVA_PICK(ENM[3]), 32, 32, 32, Ground::White, false},
    {"EN4", NOVA_PICK(EN[4]), NOVA_PICK(ENM[4]), 64, 16, 16, Ground::White, false},
    {"EN5", NOVA_PICK(EN[5]), NOVA_PICK(ENM[5]), 64, 64, 64, Ground::White, false},
    {"EN6", NOVA_PICK(EN[6]), NOVA_PICK(ENM[6]), 64, 64, 64, Ground::White, false},
    {"EN7", NOVA_PICK(EN[7]), NOVA_PICK(ENM[7]), 64, 16, 16, Ground::White, false},
    {"TOKU1", NOVA_PICK(TOKU[1]), NOVA_PICK(TOKUM[1]), 16, 20, 16, Ground::White, false},
    {"TOKU2", NOVA_PICK(TOKU[2]), NOVA_PICK(TOKUM[2]), 5, 16, 5, Ground::White, false},
    {"TOKU3", NOVA_PICK(TOKU[3]), NOVA_PICK(TOKUM[3]), 384, 96, 96, Ground::Black, true},
    {"TOKU4", NOVA_PICK(TOKU[4]), NOVA_PICK(TOKUM[4]), 384, 96, 96, Ground::Black, true},
    {"TOKU5", NOVA_PICK(TOKU[5]), NOVA_PICK(TOKUM[5]), 64, 32, 64, Ground::White, false},
    {"TOKU6", NOVA_PICK(TOKU[6]), NOVA_PICK(TOKUM[6]), 64, 20, 64, Ground::White, false},
    {"TOKU7", NOVA_PICK(TOKU[7]), NOVA_PICK(TOKUM[7]), 96, 16, 32, Ground::Black, true},
    {"TOKU8", NOVA_PICK(TOKU[8]), NOVA_PICK(TOKUM[8]), 384, 96, 96, Ground::Black, true},
    {"TOKU9", NOVA_PICK(TOKU[9]), NOVA_PICK(TOKUM[9]), 480, 96, 96, Ground::Black, true},
    {"TOKU10", NOVA_PICK(TOKU[10]), NOVA_PICK(TOKUM[10]), 16, 32, 16, Ground::White, false},
    {"TOKU11", NOVA_PICK(TOKU[11]), NOVA_PICK(TOKUM[11]), 25, 15, 25, Ground::Black, false},
    {"TOKU12", NOVA_PICK(TOKU[12]), NOVA_PICK(TOKUM[12]), 50, 15, 50, Ground::Black, false},
};

constexpr uint32_t White = 0xFFFFFF;

bool IsGrey(uint32_t p) { return (p >> 16 & 0xFF) == (p >> 8 & 0xFF) && (p >> 8 & 0xFF) == (p & 0xFF); }

class SheetConventions : public ::testing::TestWithParam<SheetCase> {
protected:
    static void SetUpTestSuite() { Loaded = LoadSpriteSheets(); }
    static void TearDownTestSuite() { Loaded.reset(); }
    static std::shared_ptr<const SpriteSheets> Loaded;
};
std::shared_ptr<const SpriteSheets> SheetConventions::Loaded;

TEST_P(SheetConventions, SheetAndMaskHaveTheSizeOfTheTable) {
    const SheetCase& c = GetParam();
    const Image& sheet = c.Sheet(*Loaded);
    const Image& mask = c.Mask(*Loaded);
    EXPECT_EQ(sheet.Width, c.Width);
    EXPECT_EQ(sheet.Height, c.Height);
    EXPECT_EQ(mask.Width, c.Width);
    EXPECT_EQ(mask.Height, c.Height);
    EXPECT_EQ(sheet.Pixels.size(), static_cast<std::size_t>(c.Width) * c.Height);
    EXPECT_EQ(mask.Pixels.size(), sheet.Pixels.size());
}

// The stamp for the sheet's ground leaves the background alone outside the shape only if the mask
// and the sheet agree pixel by pixel.
TEST_P(SheetConventions, MaskAndSheetFollowTheGroundConvention) {
    const SheetCase& c = GetParam();
    const Image& sheet = c.Sheet(*Loaded);
    const Image& mask = c.Mask(*Loaded);
    ASSERT_EQ(sheet.Pixels.size(), static_cast<std::size_t>(c.Width) * c.Height);
    ASSERT_EQ(mask.Pixels.size(), sheet.Pixels.size());
    int faults = 0;
    for (int y = 0; y < c.Height && faults < 5; ++y)
        for (int x = 0; x < c.Width && faults < 5; ++x) {
            const uint32_t m = mask.At(x, y), s = sheet.At(x, y);
            const std::string where = std::string(c.Name) + " at (" + std::to_string(x) + ", " +
                                      std::to_string(y) + ")";
            if (c.Kind == Ground::White) {
                // mask white inside the shape, black outside; outside, the sheet is white
                if (m != 0 && m != White) { ADD_FAILURE() << where << ": mask " << std::hex << m; ++faults; }
                if (m == 0 && s != White) { ADD_FAILURE() << where << ": sheet " << std::hex << s; ++faults; }
            } else {
                // mask black where opaque, white where the ground shows, grey only at soft edges
                const bool hard = m == 0 || m == White;
                if (!IsGrey(m) || (!hard && !c.SoftEdges)) {
                    ADD_FAILURE() << where << ": mask " << std::hex << m;
                    ++faults;
                }
                // the sheet only lights bits the mask clears: over black the stamp gives the sheet
                // itself, and no kept background bit is ever inverted into a dark speck
                if ((s & m) != 0) {
                    ADD_FAILURE() << where << ": sheet " << std::hex << s << " under mask " << m;
                    ++faults;
                }
            }
        }
}

TEST_P(SheetConventions, EveryCellHoldsAShape) {
    const SheetCase& c = GetParam();
    const Image& mask = c.Mask(*Loaded);
    ASSERT_EQ(mask.Pixels.size(), static_cast<std::size_t>(c.Width) * c.Height);
    const uint32_t ground = c.Kind == Ground::White ? 0 : White;
    for (int cell = 0; cell < c.Width / c.CellWidth; ++cell) {
        int shape = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = cell * c.CellWidth; x < (cell + 1) * c.CellWidth; ++x)
                shape += mask.At(x, y) != ground;
        EXPECT_GT(shape, 0) << c.Name << " cell " << cell << " is empty";
        // and the ground shows somewhere in each cell: a cell is a sprite, not a filled box
        EXPECT_LT(shape, c.Height * c.CellWidth) << c.Name << " cell " << cell << " has no ground";
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, SheetConventions, ::testing::ValuesIn(Sheets),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return info.param.Name; });

TEST(SheetConventionsLogo, IsAPlainPictureOnBlack) {
    auto sheets = LoadSpriteSheets();
    const Image& logo = sheets->HAI3;
    ASSERT_EQ(logo.Width, 310);
    ASSERT_EQ(logo.Height, 65);
    ASSERT_EQ(logo.Pixels.size(), 310u * 65u);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{309, 0}, std::pair{0, 64}, std::pair{309, 64}})
        EXPECT_EQ(logo.At(x, y), 0u) << "corner (" << x << ", " << y << ")";
    int lit = 0;
    for (uint32_t p : logo.Pixels) lit += p != 0;
    EXPECT_GT(lit, 310 * 65 / 20);  // letters, not a stray pixel
}

}  // namespace
}  // namespace nova
