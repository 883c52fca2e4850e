#include "platform/font.h"

#include <SDL_ttf.h>
#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include "platform/bitmap_face.h"
#include "platform/loaded_function.h"
#include "platform/text_key.h"
#include "platform/ttf_line.h"
#include "platform/paths.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

namespace nova {

namespace {

constexpr int MaxTextSize = 480;        // pixels; nothing larger fits the screen
constexpr std::size_t MaxCachedTexts = 1024;  // the score changes often: keep the cache bounded

// The faces tried, best first. An empty family accepts whatever fontconfig offers for Japanese.
// Each face is drawn narrowed to its width (a horizontal resolution against the vertical 72, at which
// one point is one pixel of em height): bold, they would run too wide for the widest texts, such as
// the ending's "LAST BONUS  10000" at 45 px from x 45, whose ink must stay on the 480-pixel screen.
struct FaceChoice {
    const char* Pattern;
    const char* Family;
    unsigned WidthDpi;
};
constexpr unsigned HeightDpi = 72;
constexpr unsigned IpaWidthDpi = 66, VlWidthDpi = 68;
constexpr FaceChoice FaceChoices[] = {
    {"IPAPGothic", "IPAPGothic", IpaWidthDpi},
    {"IPA PGothic", "IPA PGothic", IpaWidthDpi},
    {"VL PGothic", "VL PGothic", VlWidthDpi},
    {"sans-serif:lang=ja", "", 64},
};

// Where the packages of the first faces put them. A face found there is taken without asking
// fontconfig, whose configuration and caches (some eighty files) would otherwise be read on
// the way to the first picture. Whoever steers fontconfig through its environment is asked
// through it.
struct PackagedFace {
    const char* Path;
    unsigned WidthDpi;
};
constexpr PackagedFace PackagedFaces[] = {
    {"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", IpaWidthDpi},
    {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf", VlWidthDpi},
};

#ifdef _WIN32
// Windows has no fontconfig and no Japanese face of the game's kind to count on: the game's own
// face travels beside the program.
constexpr const char* FaceBesideProgram = "ipagp.ttf";
#else
bool FontconfigSteered() {
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return true;
    return false;
}

// Family names compared without case and spaces ("IPA PGothic" is "IPAPGothic").
std::string FamilyKey(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        if (*p != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return out;
}

// fontconfig is loaded only when it is asked (where the packaged faces are not, or when it is
// steered): linked, its pages were about 100 KB of every run's memory.
constexpr const char* FontconfigLibrary = "libfontconfig.so.1";

// The fontconfig calls made here, found in the library once it is loaded.
struct Fontconfig {
    FcBool (*Init)() = nullptr;
    FcPattern* (*NameParse)(const FcChar8*) = nullptr;
    FcBool (*ConfigSubstitute)(FcConfig*, FcPattern*, FcMatchKind) = nullptr;
    void (*DefaultSubstitute)(FcPattern*) = nullptr;
    FcPattern* (*FontMatch)(FcConfig*, FcPattern*, FcResult*) = nullptr;
    void (*PatternDestroy)(FcPattern*) = nullptr;
    FcResult (*PatternGetString)(const FcPattern*, const char*, int, FcChar8**) = nullptr;
    FcResult (*PatternGetInteger)(const FcPattern*, const char*, int, int*) = nullptr;
    FcResult (*PatternGetLangSet)(const FcPattern*, const char*, int, FcLangSet**) = nullptr;
    FcLangResult (*LangSetHasLang)(const FcLangSet*, const FcChar8*) = nullptr;
    bool Ready = false;
};

// Loaded and started once; kept loaded for the rest of the run. Not ready where it is missing.
const Fontconfig& LoadedFontconfig() {
    static const Fontconfig fc = [] {
        Fontconfig f;
        void* library = SDL_LoadObject(FontconfigLibrary);
        if (library == nullptr) return f;
        const auto has = [library](const char* name, auto& to) { return FindFunction(library, name, to); };
        f.Ready = has("FcInit", f.Init) && has("FcNameParse", f.NameParse) &&
                  has("FcConfigSubstitute", f.ConfigSubstitute) && has("FcDefaultSubstitute", f.DefaultSubstitute) &&
                  has("FcFontMatch", f.FontMatch) && has("FcPatternDestroy", f.PatternDestroy) &&
                  has("FcPatternGetString", f.PatternGetString) && has("FcPatternGetInteger", f.PatternGetInteger) &&
                  has("FcPatternGetLangSet", f.PatternGetLangSet) && has("FcLangSetHasLang", f.LangSetHasLang) &&
                  f.Init();
        return f;
    }();
    return fc;
}

bool MatchIsAcceptable(const Fontconfig& fc, FcPattern* match, const FaceChoice& choice) {
    if (choice.Family[0] == '\0') {
        FcLangSet* langs = nullptr;
        return fc.PatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
               fc.LangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
    }
    FcChar8* family = nullptr;
    for (int i = 0; fc.PatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FamilyKey(reinterpret_cast<const char*>(family)) == FamilyKey(choice.Family)) return true;
    return false;
}

bool FindFace(std::string& file, int& index, unsigned& widthDpi) {
    const Fontconfig& fc = LoadedFontconfig();
    if (!fc.Ready) return false;
    for (const FaceChoice& choice : FaceChoices) {
        FcPattern* pattern = fc.NameParse(reinterpret_cast<const FcChar8*>(choice.Pattern));
        if (!pattern) continue;
        fc.ConfigSubstitute(nullptr, pattern, FcMatchPattern);
        fc.DefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = fc.FontMatch(nullptr, pattern, &result);
        fc.PatternDestroy(pattern);
        if (!match) continue;
        FcChar8* path = nullptr;
        bool found = MatchIsAcceptable(fc, match, choice) &&
                     fc.PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
        if (found) {
            file = reinterpret_cast<const char*>(path);
            if (fc.PatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            widthDpi = choice.WidthDpi;
        }
        fc.PatternDestroy(match);
        if (found) return true;
    }
    return false;
}

#endif  // !_WIN32

// Said once per run: which faces were looked for and where they come from.
void ReportMissingFont() {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
#ifdef _WIN32
    std::fprintf(stderr, "novaray: the font %s was not found beside the program; texts are drawn with the game's "
                         "own bitmap face.\n", FaceBesideProgram);
    return;
#endif
    std::string looked;
    for (const FaceChoice& choice : FaceChoices) looked += std::string(looked.empty() ? "" : ", ") + choice.Pattern;
    std::fprintf(stderr,
                 "novaray: no usable font found (looked for %s through fontconfig); texts are drawn with the "
                 "game's own bitmap face. Install fonts-ipafont-gothic or fonts-vlgothic for the real one.\n",
                 looked.c_str());
}

// The coverage of a rendered line and its covered stretches.
TextCoverage CoverageOf(SDL_Surface* rendered) {
    TextCoverage out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return out;
    out.Width = argb->w;
    out.Height = argb->h;
    out.Alpha.resize(static_cast<std::size_t>(out.Width) * out.Height);
    for (int y = 0; y < out.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * argb->pitch);
        uint8_t* alpha = out.Alpha.data() + static_cast<std::size_t>(y) * out.Width;
        for (int x = 0; x < out.Width; ++x) alpha[x] = static_cast<uint8_t>(row[x] >> 24);
        // Split the row into stretches of full, partial and no coverage.
        for (int x = 0; x < out.Width;) {
            if (alpha[x] == 0) { ++x; continue; }
            const bool solid = alpha[x] == 255;
            int start = x;
            while (x < out.Width && alpha[x] != 0 && (alpha[x] == 255) == solid) ++x;
            out.Runs.push_back({y, start, x - start, solid});
        }
    }
    SDL_FreeSurface(argb);
    return out;
}

}  // namespace

struct FontRasterizer::Impl {
    bool ttfReady = false;
    std::string file;
    int faceIndex = 0;
    unsigned widthDpi = HeightDpi;
    // One face for every size and style: FreeType holds a file's face once (about a quarter of a
    // megabyte of tables) whatever the sizes. A change of size or style flushes SDL_ttf's
    // glyph cache, which costs nothing here: rendered texts are cached whole (below).
    TTF_Font* face = nullptr;
    int faceSize = 0;
    bool faceItalic = false;
    std::unordered_map<TextKey, TextCoverage, TextKeyHash, TextKeyEqual> cache;
    TextCoverage empty;

    ~Impl() {
        CloseFace();
        if (ttfReady) TTF_Quit();
    }

    void CloseFace() {
        if (face != nullptr) TTF_CloseFont(face);
        face = nullptr;
    }

    TTF_Font* FontFor(int size, bool italic) {
        if (face == nullptr) {
            face = TTF_OpenFontIndexDPI(file.c_str(), size, faceIndex, widthDpi, HeightDpi);
            if (face == nullptr) return nullptr;
            faceSize = size;
            faceItalic = !italic;  // the style is set below
        } else if (size != faceSize) {
            if (TTF_SetFontSizeDPI(face, size, widthDpi, HeightDpi) != 0) return nullptr;
            faceSize = size;
        }
        if (italic != faceItalic) {
            TTF_SetFontStyle(face, italic ? TTF_STYLE_ITALIC : 0);  // bold: RenderSpacedLine
            faceItalic = italic;
        }
        return face;
    }
};

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {
    // A face counts once its file opens at a size.
    const auto take = [this](const std::string& file, int index, unsigned widthDpi) {
        if (!impl_->ttfReady) {
            if (TTF_Init() != 0) return false;
            impl_->ttfReady = true;
        }
        impl_->file = file;
        impl_->faceIndex = index;
        impl_->widthDpi = widthDpi;
        if (impl_->FontFor(20, false)) return true;
        impl_->CloseFace();
        impl_->file.clear();
        return false;
    };
#ifdef _WIN32
    const std::u8string beside = (RunningProgramFolder() / FaceBesideProgram).u8string();
    take(std::string(beside.begin(), beside.end()), 0, IpaWidthDpi);
#else
    bool found = false;
    if (!FontconfigSteered()) {
        for (const PackagedFace& face : PackagedFaces) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(face.Path, ec) && take(face.Path, 0, face.WidthDpi)) {
                found = true;
                break;
            }
        }
    }
    std::string file;
    int index = 0;
    unsigned widthDpi = HeightDpi;
    if (!found && FindFace(file, index, widthDpi)) take(file, index, widthDpi);
#endif
    if (!Available()) ReportMissingFont();
}

FontRasterizer::~FontRasterizer() = default;

bool FontRasterizer::Available() const { return impl_->ttfReady && !impl_->file.empty(); }

const TextCoverage& FontRasterizer::Render(std::string_view utf8, int size, bool italic) {
    if (utf8.empty() || size < 1 || size > MaxTextSize) return impl_->empty;
    if (auto it = impl_->cache.find(TextKeyView{utf8, size, italic}); it != impl_->cache.end()) return it->second;
    if (impl_->cache.size() >= MaxCachedTexts) impl_->cache.clear();

    TextCoverage coverage;
    if (!Available()) {
        coverage = RenderBitmapText(utf8, size, italic);
    } else if (TTF_Font* font = impl_->FontFor(size, italic)) {
        std::string text(utf8);
        if (SDL_Surface* rendered = RenderSpacedLine(font, text.c_str(), size)) {
            coverage = CoverageOf(rendered);
            SDL_FreeSurface(rendered);
        }
    }
    IndexRows(coverage);
    return impl_->cache.emplace(TextKey{std::string(utf8), size, italic}, std::move(coverage)).first->second;
}

bool FontRasterizer::HasGlyph(char32_t codePoint) const {
    if (!Available()) return BitmapFaceHasGlyph(codePoint);
    // Whether the face has a glyph does not depend on its size or style.
    TTF_Font* font = impl_->face != nullptr ? impl_->face : impl_->FontFor(20, false);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0;
}

std::string FontRasterizer::FontFile() const { return impl_->file; }

}  // namespace nova
