// Names in score.dat are code page 932 bytes. The browser's C library knows no such code page,
// so the table comes from the browser itself: its Shift_JIS decoder is the Windows code page
// (the one where 0x817C is － and 0x8160 is ～), asked once for every double-byte code.
#include "frontend/shift_jis.h"

#include <emscripten.h>

#include <array>
#include <unordered_map>

// clang-format off
// Fills `out` (lead 0x81..0xFC by trail 0x40..0xFC) with the character of each double-byte code,
// 0 where the code page has none.
EM_JS(void, nova_cp932_table, (uint16_t* out), {
    const decoder = new TextDecoder("shift_jis");
    const pair = new Uint8Array(2);
    for (let lead = 0x81; lead <= 0xFC; ++lead) {
        for (let trail = 0x40; trail <= 0xFC; ++trail) {
            let cp = 0;
            const leadOk = lead <= 0x9F || lead >= 0xE0;
            if (leadOk && trail !== 0x7F) {
                pair[0] = lead;
                pair[1] = trail;
                const s = decoder.decode(pair);
                if (s.length === 1 && s !== "\uFFFD") cp = s.charCodeAt(0);
            }
            HEAPU16[(out >> 1) + (lead - 0x81) * 189 + (trail - 0x40)] = cp;
        }
    }
});
// clang-format on

namespace nova {

namespace {

constexpr int Leads = 0xFC - 0x81 + 1, Trails = 0xFC - 0x40 + 1;

struct CodePage {
    std::array<uint16_t, Leads * Trails> toUnicode{};
    std::unordered_map<char32_t, uint16_t> fromUnicode;

    CodePage() {
        nova_cp932_table(toUnicode.data());
        for (int i = 0; i < Leads * Trails; ++i) {
            const char32_t cp = toUnicode[static_cast<std::size_t>(i)];
            if (cp == 0) continue;
            const auto code = static_cast<uint16_t>(((0x81 + i / Trails) << 8) | (0x40 + i % Trails));
            const int lead = code >> 8;
            auto [it, fresh] = fromUnicode.try_emplace(cp, code);
            // A character with two codes takes the lower one, except that the NEC-selected copies
            // of the IBM extensions (lead 0xED, 0xEE) give way to the IBM ones (0xFA..0xFC).
            const int oldLead = it->second >> 8;
            if (!fresh && (oldLead == 0xED || oldLead == 0xEE) && lead >= 0xFA) it->second = code;
        }
    }
    char32_t Decode(uint8_t lead, uint8_t trail) const {
        if (lead < 0x81 || lead > 0xFC || trail < 0x40 || trail > 0xFC) return 0;
        return toUnicode[static_cast<std::size_t>((lead - 0x81) * Trails + (trail - 0x40))];
    }
};

const CodePage& Table() {
    static const CodePage table;
    return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsKatakanaByte(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }  // half-width katakana

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        char32_t cp = extra <= 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (!ok) {
            // Skip the broken sequence as a whole: its lead byte and the continuation bytes after it.
            out += '?';
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
            out += static_cast<char>(0xA1 + (cp - 0xFF61));
        } else if (auto it = Table().fromUnicode.find(cp); it != Table().fromUnicode.end()) {
            out += static_cast<char>(it->second >> 8);
            out += static_cast<char>(it->second & 0xFF);
        } else {
            out += '?';
        }
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<uint8_t>(cp932[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (IsKatakanaByte(b)) {
            AppendUtf8(out, 0xFF61 + (b - 0xA1));
            ++i;
        } else if (char32_t cp = i + 1 < cp932.size() ? Table().Decode(b, static_cast<uint8_t>(cp932[i + 1])) : 0;
                   cp != 0) {
            AppendUtf8(out, cp);
            i += 2;
        } else {
            out += '?';  // a byte that starts no character: skipped alone, the next one read again
            ++i;
        }
    }
    return out;
}

}  // namespace nova
