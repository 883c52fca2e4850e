/*
 * Turns named PNG pictures into sprite sheets with their shapes, and stamps from whichever of the
 * two is usable. One loader keeps the decoded pictures beside their shapes; the other releases a
 * pair's pictures once their shape exists, leaving empty images behind. The stamp functions serve
 * both sets, because an empty sheet with a shape is taken as drawable from the shape alone. Each
 * loader holds its result in its own static, so calling both keeps two sets in memory.
 */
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
    // The longer prefix must come before the shorter one it starts with, as the first match
    // decides: tried against "EN" first, "ENM3" would leave "M3" and be refused as a number.
    const Family families[] = {
        {"ENM", s.ENM.data(), s.ENM.size()},
        {"EN", s.EN.data(), s.EN.size()},
        {"TOKUM", s.TOKUM.data(), s.TOKUM.size()},
        {"TOKU", s.TOKU.data(), s.TOKU.size()},
    };
    for (const Family& f : families) {
        if (name.substr(0, f.Prefix.size()) != f.Prefix) continue;
        std::string_view digits = name.substr(f.Prefix.size());
        // One spelling per element: "EN3" is accepted, "EN03" and "EN0" are not. Two digits at
        // most also keep n below 100.
        if (digits.empty() || digits.size() > 2 || digits[0] == '0') return nullptr;
        std::size_t n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return nullptr;
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        // With 8 elements in EN, "EN7" gives element 7 and "EN8" gives nullptr.
        return n >= 1 && n < f.Count ? f.First + n : nullptr;
    }
    return nullptr;
}

}  // namespace

void FindSheetShapes(SpriteSheets& s) {
    s.Shape.PL = FindSheetShape(s.PL, s.PLM);
    // Element 0 is an empty pair, for which FindSheetShape returns an empty shape.
    for (std::size_t i = 0; i < s.EN.size(); ++i) s.Shape.EN[i] = FindSheetShape(s.EN[i], s.ENM[i]);
    for (std::size_t i = 0; i < s.TOKU.size(); ++i) s.Shape.TOKU[i] = FindSheetShape(s.TOKU[i], s.TOKUM[i]);
}

bool ShapeStandsIn(const SheetShape& shape, const Image& sheet) {
    return !shape.Empty() && (sheet.Empty() || (shape.Width == sheet.Width && shape.Height == sheet.Height));
}

void StampSheetWhiteGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                           const SheetShape& shape, int sx, int sy) {
    if (ShapeStandsIn(shape, sheet)) StampWhiteGround(dst, x, y, w, h, shape, sx, sy);
    else StampWhiteGround(dst, x, y, w, h, sheet, mask, sx, sy);
}

void StampSheetBlackGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                           const SheetShape& shape, int sx, int sy) {
    if (ShapeStandsIn(shape, sheet)) StampBlackGround(dst, x, y, w, h, shape, sx, sy);
    else StampBlackGround(dst, x, y, w, h, sheet, mask, sx, sy);
}

void StampSheetSilhouette(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                          const SheetShape& shape, int sx, int sy) {
    // The sheet only helps to decide whether the shape is usable; the silhouette itself comes from
    // mask pixels either way.
    if (ShapeStandsIn(shape, sheet)) StampSilhouette(dst, x, y, w, h, shape, sx, sy);
    else StampSilhouette(dst, x, y, w, h, mask, sx, sy);
}

std::shared_ptr<SpriteSheets> DecodeSpriteSheets(std::span<const SheetPicture> pictures) {
    auto sheets = std::make_shared<SpriteSheets>();
    for (const SheetPicture& p : pictures)
        if (Image* target = SheetNamed(*sheets, p.Name)) DecodePng(p.Png, *target);
    // Must wait until the loop is over, since a sheet and its mask may come in any order in the
    // list.
    FindSheetShapes(*sheets);
    return sheets;
}

std::shared_ptr<const SpriteSheets> LoadSpriteSheets() {
    // Decoded once per run: a caller that comes while another decodes waits for its result.
    static const std::shared_ptr<const SpriteSheets> sheets = DecodeSpriteSheets(EmbeddedSheetPictures());
    return sheets;
}

namespace {

// Decodes one sheet and its mask, makes their shape, and lets the pictures go where it stands
// in for them; only one pair's pictures are held at a time.
void DecodePair(std::span<const SheetPicture> pictures, std::string_view name, std::string_view maskName,
                Image& sheet, Image& mask, SheetShape& shape, bool keepPictures = false) {
    for (const SheetPicture& p : pictures) {
        if (p.Name == name) DecodePng(p.Png, sheet);
        if (p.Name == maskName) DecodePng(p.Png, mask);
    }
    shape = FindSheetShape(sheet, mask);
    // The shape has its own copy of the mask and sheet pixels within its spans, so it outlives
    // both pictures. Without a shape they have to stay, being all the stamps can draw from.
    if (!shape.Empty() && !keepPictures) sheet = mask = Image();
}

std::shared_ptr<SpriteSheets> DecodeDrawingSheets(std::span<const SheetPicture> pictures) {
    auto sheets = std::make_shared<SpriteSheets>();
    SpriteSheets& s = *sheets;
    for (const SheetPicture& p : pictures)
        if (p.Name == "HAI3") DecodePng(p.Png, s.HAI3);
    DecodePair(pictures, "PL", "PLM", s.PL, s.PLM, s.Shape.PL, true);  // 24 KB, as the ship of the opening
    for (std::size_t i = 1; i < s.EN.size(); ++i) {
        const std::string n = std::to_string(i);
        // The joined names are temporaries that last until the call returns, long enough for the
        // string_view parameters.
        DecodePair(pictures, "EN" + n, "ENM" + n, s.EN[i], s.ENM[i], s.Shape.EN[i]);
    }
    for (std::size_t i = 1; i < s.TOKU.size(); ++i) {
        const std::string n = std::to_string(i);
        DecodePair(pictures, "TOKU" + n, "TOKUM" + n, s.TOKU[i], s.TOKUM[i], s.Shape.TOKU[i]);
    }
    return sheets;
}

}  // namespace

std::shared_ptr<const SpriteSheets> LoadDrawingSheets() {
    static const std::shared_ptr<const SpriteSheets> sheets = DecodeDrawingSheets(EmbeddedSheetPictures());
    return sheets;
}

}  // namespace nova
