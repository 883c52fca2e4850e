#include "render/text.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <vector>
#include <charconv>

#include "game/game.h"
#include "platform/font.h"
#include "render/damage.h"
#include "render/palette.h"
#include "render/pixel_rows.h"

namespace nova {

namespace {

using TextBox = std::array<int, 4>;  // left, top, right, bottom on the picture

TextBox BoxOf(const TextCoverage& text, const TextDraw& t, const Image& target) {
    const auto clamp = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    return {clamp(t.X, target.Width), clamp(t.Y, target.Height),
            clamp(static_cast<long long>(t.X) + text.Width, target.Width),
            clamp(static_cast<long long>(t.Y) + text.Height, target.Height)};
}

// True when a group left standing already shows all of a text: nowhere in the text's box does
// the group's footprint hold a chunk that was not left standing.
bool AllStanding(const TextBox& box, const DrawAccess::GroupStart& group) {
    const auto [x0, y0, x1, y1] = box;
    if (x0 >= x1 || y0 >= y1) return true;
    const uint32_t bits = DrawAccess::ChunkBits(x0, x1);
    for (int y = y0; y < y1; ++y)
        if ((group.footprint[y] & ~group.skip[y] & bits) != 0) return false;
    return true;
}

// Draws one text; as part of a group (DrawTextGroup) it leaves the chunks the group already
// shows as they are and marks what it covers as the group's.
void DrawOne(Image& target, const TextCoverage& text, const TextDraw& t, const DrawAccess::GroupStart& group) {
    if (text.Rows.empty()) return;
    const uint32_t rgb = PaletteColour(t.Colour);
    const long long left = t.X, top = t.Y;
    const std::size_t pitch = static_cast<std::size_t>(target.Width);
    constexpr int Chunk = DrawAccess::ChunkPixels;
    uint32_t* pixels = nullptr;  // taken at the first row that lands on the picture
    const DrawAccess::GroupRecord record = group.asGroup && group.footprint == nullptr
                                               ? DrawAccess::GroupRecordOf(target)
                                               : DrawAccess::GroupRecord{};
    // Row by row, from the first covered pixel to the last: painting the uncovered pixels in
    // between changes nothing, and one long stretch goes faster than many short ones.
    for (const CoveredRow& covered : text.Rows) {
        const long long row = top + covered.Y;
        if (row < 0 || row >= target.Height) continue;
        const int y = static_cast<int>(row);
        // Left standing, a row whose footprint is all still there shows this text already.
        if (group.footprint != nullptr && (group.footprint[y] & ~group.skip[y]) == 0) continue;
        // The part of the row that lies on the surface.
        const int from = static_cast<int>(std::max<long long>(left + covered.From, 0));
        const int to = static_cast<int>(std::min<long long>(left + covered.To, target.Width));
        if (from >= to) continue;
        const uint8_t* alpha = text.Alpha.data() + static_cast<std::size_t>(covered.Y) * text.Width +
                               static_cast<std::size_t>(from - left);
        uint32_t standing = 0;
        if (group.footprint != nullptr) {  // recorded already
            const uint32_t bits = DrawAccess::ChunkBits(from, to);
            standing = group.skip[y] & bits;
            if (standing == bits) continue;
        } else if (record.rowChunks != nullptr) {
            const uint32_t bits = DrawAccess::ChunkBits(from, to);
            record.rowChunks[y] |= bits;
            record.groupChunks[y] |= bits;
        } else {
            DrawAccess::Mark(target, from, y, to - from, 1);
        }
        if (pixels == nullptr) pixels = DrawAccess::Pixels(target);
        uint32_t* dst = pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(from);
        if (standing == 0) {
            BlendRow(dst, alpha, to - from, rgb);
            continue;
        }
        // Only between the chunks that already show the group: each run of the others at once.
        uint32_t need = DrawAccess::ChunkBits(from, to) & ~standing;
        while (need != 0) {
            const int first = std::countr_zero(need);
            const int length = std::countr_one(need >> first);
            need = first + length >= 32 ? 0u : need & (~0u << (first + length));
            const int x0 = std::max(first * Chunk, from), x1 = std::min((first + length) * Chunk, to);
            BlendRow(dst + (x0 - from), alpha + (x0 - from), x1 - x0, rgb);
        }
    }
}

const TextCoverage& CoverageOf(Game& g, const TextDraw& t) {
    return g.platform.Font().Render(t.Text, t.Size, t.Italic == 1);
}

// Every detail that decides a group's pixels, so that two groups with one key draw alike.
std::string GroupKey(std::span<const TextDraw> texts) {
    std::string key;
    for (const TextDraw& t : texts) {
        const int fields[6] = {t.Size, t.Colour, t.X, t.Y, t.Italic, static_cast<int>(t.Text.size())};
        key.append(reinterpret_cast<const char*>(fields), sizeof fields);
        key.append(t.Text);
    }
    return key;
}

}  // namespace

void DrawText(Game& g, Image& target, std::string_view utf8, int size, int colour, int x, int y,
              int italic) {
    const TextDraw t{utf8, size, colour, x, y, italic};
    DrawOne(target, CoverageOf(g, t), t, DrawAccess::GroupStart{});
}

void DrawTextGroup(Game& g, Image& target, std::span<const TextDraw> texts) {
    if (texts.empty()) return;
    const DrawAccess::GroupStart group = DrawAccess::BeginTextGroup(target, GroupKey(texts));
    std::vector<TextBox>* boxes = group.asGroup ? DrawAccess::GroupBoxes(target) : nullptr;
    const bool standing = group.footprint != nullptr;
    const bool boxesKnown = standing && boxes != nullptr && boxes->size() == texts.size();
    if (boxes != nullptr && !boxesKnown) boxes->clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextDraw& t = texts[i];
        if (boxesKnown && AllStanding((*boxes)[i], group)) continue;
        const TextCoverage& text = CoverageOf(g, t);
        const TextBox box = BoxOf(text, t, target);
        if (boxes != nullptr && !boxesKnown) boxes->push_back(box);
        if (standing && !boxesKnown && AllStanding(box, group)) continue;  // known: looked at above
        DrawOne(target, text, t, group);
    }
}

std::string SignedNumberText(double v) {
    if (!(std::fabs(v) < 1e15)) v = std::isnan(v) ? 0.0 : std::copysign(1e15, v);  // stays printable
    long long n = std::llround(v);
    return (n >= 0 ? " " : "-") + std::to_string(n >= 0 ? n : -n);
}

// As "%0*d" prints it (the sign first, zeros after it up to the width), without the cost of
// printf's machinery for each of the ranking's scores in every title frame.
std::string ZeroPadded(int value, int digits) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    const std::string_view printed(buf, static_cast<std::size_t>(end - buf));
    const bool negative = value < 0;
    const auto width = static_cast<std::size_t>(std::clamp(digits, 0, 20));
    std::string out;
    out.reserve(std::max(width, printed.size()));
    if (negative) out += '-';
    if (printed.size() < width) out.append(width - printed.size(), '0');
    out += printed.substr(negative ? 1 : 0);
    return out;
}

}  // namespace nova
