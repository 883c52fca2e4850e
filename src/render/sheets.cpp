#include "render/sheets.h"

#include <string>

#include "platform/png_decode.h"

namespace nova {

namespace {

// The sheet a picture file fills, by its name: "PL", "PLM", "HAI3", "EN1".."EN7", "ENM1".."ENM7",
// "TOKU1".."TOKU12", "TOKUM1".."TOKUM12". Element 0 of the arrays never has a picture.
Image* SheetNamed(SpriteSheets& s, std::string_view name) {
    if (name == "PL") return &s.PL;
    if (name == "PLM") return &s.PLM;
    if (name == "HAI3") return &s.HAI3;
    struct Family {
        std::string_view Prefix;
        Image* First;
        std::size_t Count;
    };
    const Family families[] = {
        {"ENM", s.ENM.data(), s.ENM.size()},
        {"EN", s.EN.data(), s.EN.size()},
        {"TOKUM", s.TOKUM.data(), s.TOKUM.size()},
        {"TOKU", s.TOKU.data(), s.TOKU.size()},
    };
    for (const Family& f : families) {
        if (name.substr(0, f.Prefix.size()) != f.Prefix) continue;
        std::string_view digits = name.substr(f.Prefix.size());
        if (digits.empty() || digits.size() > 2 || digits[0] == '0') return nullptr;
        std::size_t n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return nullptr;
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        return n >= 1 && n < f.Count ? f.First + n : nullptr;
    }
    return nullptr;
}

}  // namespace

void FindSheetShapes(SpriteSheets& s) {
    s.Shape.PL = FindWhiteGroundShape(s.PL, s.PLM);
    for (std::size_t i = 0; i < s.EN.size(); ++i) s.Shape.EN[i] = FindWhiteGroundShape(s.EN[i], s.ENM[i]);
    for (std::size_t i = 0; i < s.TOKU.size(); ++i) {
        s.Shape.TOKUWhite[i] = FindWhiteGroundShape(s.TOKU[i], s.TOKUM[i]);
        s.Shape.TOKUBlack[i] = FindBlackGroundShape(s.TOKU[i], s.TOKUM[i]);
    }
}

std::shared_ptr<SpriteSheets> DecodeSpriteSheets(std::span<const SheetPicture> pictures) {
    auto sheets = std::make_shared<SpriteSheets>();
    for (const SheetPicture& p : pictures)
        if (Image* target = SheetNamed(*sheets, p.Name)) DecodePng(p.Png, *target);
    FindSheetShapes(*sheets);
    return sheets;
}

std::shared_ptr<const SpriteSheets> LoadSpriteSheets() {
    // Decoded once per run: a caller that comes while another decodes waits for its result.
    static const std::shared_ptr<const SpriteSheets> sheets = DecodeSpriteSheets(EmbeddedSheetPictures());
    return sheets;
}

}  // namespace nova
