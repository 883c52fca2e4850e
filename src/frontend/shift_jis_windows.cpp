// Names between UTF-8 and code page 932 on Windows, which has the code page itself (and no
// iconv). A character at a time, so that what cannot be converted becomes one '?' exactly where
// glibc's iconv makes one on Linux: score.dat holds the same bytes on both.
#ifdef _WIN32
#include "frontend/shift_jis.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace nova {

namespace {

constexpr UINT CodePage = 932;

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsHalfWidthKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The one UTF-16 unit `bytes` (one or two code-page bytes) stands for, or 0 for none.
wchar_t DecodeOne(const char* bytes, int length) {
    wchar_t wide[2] = {};
    const int n = ::MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
    return n == 1 ? wide[0] : 0;
}

// The next UTF-8 character of `in` from `i`: its code point and length, or -1 for bytes that
// are not UTF-8 (then `length` covers the bad lead byte and the continuation bytes after it).
char32_t NextCodePoint(std::string_view in, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    const unsigned char lead = byte(i);
    length = 1;
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t c = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) { more = 1; c = lead & 0x1F; least = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { more = 2; c = lead & 0x0F; least = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { more = 3; c = lead & 0x07; least = 0x10000; }
    bool ok = more > 0;
    for (int k = 1; ok && k <= more; ++k) {
        if (i + k >= in.size() || (byte(i + k) & 0xC0) != 0x80) { ok = false; break; }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (ok && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (ok) {
        length = static_cast<std::size_t>(more) + 1;
        return c;
    }
    while (i + length < in.size() && (byte(i + length) & 0xC0) == 0x80) ++length;
    return static_cast<char32_t>(-1);
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const char32_t c = NextCodePoint(utf8, i, length);
        i += length;
        if (c == static_cast<char32_t>(-1) || c > 0xFFFF) {  // not UTF-8, or beyond what 932 holds
            out += '?';
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const wchar_t wide = static_cast<wchar_t>(c);
        char bytes[4] = {};
        BOOL usedDefault = FALSE;
        const int n = ::WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, nullptr,
                                            &usedDefault);
        if (n <= 0 || usedDefault) {
            out += '?';
        } else {
            out.append(bytes, static_cast<std::size_t>(n));
        }
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        wchar_t wide = 0;
        std::size_t length = 1;
        if (IsHalfWidthKana(b)) {
            wide = DecodeOne(cp932.data() + i, 1);
        } else if (IsLeadByte(b) && i + 1 < cp932.size()) {
            wide = DecodeOne(cp932.data() + i, 2);
            length = 2;
        }
        if (wide == 0) {  // starts no character: one '?' for the byte, and on from the next one
            out += '?';
            ++i;
            continue;
        }
        AppendUtf8(out, wide);
        i += length;
    }
    return out;
}

}  // namespace nova
#endif  // _WIN32
