#ifndef _WIN32  // Windows has the code page itself: shift_jis_windows.cpp
#include "frontend/shift_jis.h"

#include <cerrno>
#include <iconv.h>

namespace nova {

namespace {

// glibc's "CP932" is the Windows code page; its "SHIFT_JIS" maps － and ～ to other code points.
constexpr const char* CodePage = "CP932";

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; every character iconv refuses (or cannot map) becomes one '?'.
    std::string Run(std::string_view in, bool utf8Input) {
        std::string out;
        if (!ok()) {
            for (unsigned char c : in) out += c < 0x80 ? static_cast<char>(c) : '?';
            return out;
        }
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[256];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;  // buffer full: go round again
            // EILSEQ or EINVAL: a byte that starts no character here, or a character cut off
            // at the end. Skip it (a whole UTF-8 sequence, one code-page byte) and go on.
            out += '?';
            size_t skip = 1;
            if (utf8Input) {
                while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
            }
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    Converter c(CodePage, "UTF-8");
    return c.Run(utf8, true);
}

std::string Cp932ToUtf8(std::string_view cp932) {
    Converter c("UTF-8", CodePage);
    return c.Run(cp932, false);
}

}  // namespace nova
#endif  // !_WIN32
