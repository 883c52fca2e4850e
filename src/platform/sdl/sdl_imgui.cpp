#include "platform/sdl/sdl_imgui.h"

#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define NOVA_MAP_FONT_FILE 1
#endif

namespace nova::sdl {

static_assert(sizeof(ImWchar) == sizeof(uint16_t), "glyph ranges are kept as 16-bit code points");

namespace {
// FNV-1a over bytes: enough to tell whether two frames draw the same.
void Mix(uint64_t& h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

// The font file, mapped for reading while the bar's glyphs are made from it. A Japanese face
// is several MB, of which the few glyphs of the menus touch a small part: mapped, the rest is
// never read, and nothing is kept once the atlas is built.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
#ifdef NOVA_MAP_FONT_FILE
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= INT32_MAX) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = p;
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        close(fd);
#else
        (void)path;
#endif
    }
    ~MappedFile() {
#ifdef NOVA_MAP_FONT_FILE
        if (data_ != nullptr) munmap(data_, size_);
#endif
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    void* Data() const { return data_; }
    int Size() const { return static_cast<int>(size_); }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

// The menus' face at `px`, from the font file mapped where the system can, read whole where
// it cannot; then the atlas is built at once and lets go of the file.
bool AddMenuFont(ImFontAtlas& atlas, const std::string& fontFile, float px, ImFontConfig config,
                 const ImWchar* ranges) {
    if (fontFile.empty()) return false;
    MappedFile mapped(fontFile);
    ImFont* font = nullptr;
    if (mapped.Data() != nullptr) {
        // Lent to the atlas as if it were its own, or the atlas would copy all of it first;
        // taken back below before the atlas could free it (the mapping goes when this returns).
        config.FontDataOwnedByAtlas = true;
        font = atlas.AddFontFromMemoryTTF(mapped.Data(), mapped.Size(), px, &config, ranges);
        for (ImFontConfig& added : atlas.ConfigData)
            if (added.FontData == mapped.Data()) added.FontDataOwnedByAtlas = false;
    } else {
        font = atlas.AddFontFromFileTTF(fontFile.c_str(), px, &config, ranges);
    }
    if (font == nullptr) return false;
    const bool built = atlas.Build();
    atlas.ClearInputData();  // the glyphs are in the atlas: the font data is not needed again
    if (!built) atlas.Clear();
    return built;
}

uint64_t LookOf(const ImDrawData* d) {
    uint64_t h = 14695981039346656037ull;
    if (d == nullptr) return h;
    for (int n = 0; n < d->CmdListsCount; ++n) {
        const ImDrawList* list = d->CmdLists[n];
        Mix(h, list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        Mix(h, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) Mix(h, &cmd.ClipRect, sizeof cmd.ClipRect);
    }
    return h;
}

ImVec4 Rgb(int r, int g, int b, float a = 1.0f) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a); }

// A desktop program's menus: light grey bar, white drop-downs, black text, pale blue highlight,
// square corners and thin borders.
void ApplyDesktopStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowRounding = s.ChildRounding = s.FrameRounding = s.PopupRounding = s.GrabRounding = 0.0f;
    s.ScrollbarRounding = s.TabRounding = 0.0f;
    s.WindowBorderSize = s.PopupBorderSize = s.FrameBorderSize = 1.0f;
    s.WindowPadding = ImVec2(12, 10);
    s.FramePadding = ImVec2(6, 3);
    s.ItemSpacing = ImVec2(12, 6);
    s.ItemInnerSpacing = ImVec2(6, 4);
    s.DisplaySafeAreaPadding = ImVec2(0, 0);
    s.DisabledAlpha = 0.45f;
    s.WindowTitleAlign = ImVec2(0.0f, 0.5f);
    // Crisp one-pixel lines, as a desktop draws them (and no lines cut from the font texture,
    // which the software renderer samples unevenly).
    s.AntiAliasedLines = false;
    s.AntiAliasedLinesUseTex = false;
    ImVec4* c = s.Colors;
    c[ImGuiCol_Text] = Rgb(0, 0, 0);
    c[ImGuiCol_TextDisabled] = Rgb(128, 128, 128);
    c[ImGuiCol_WindowBg] = Rgb(240, 240, 240);
    c[ImGuiCol_PopupBg] = Rgb(249, 249, 249);
    c[ImGuiCol_MenuBarBg] = Rgb(240, 240, 240);
    c[ImGuiCol_Border] = Rgb(160, 160, 160);
    c[ImGuiCol_BorderShadow] = Rgb(0, 0, 0, 0.0f);
    c[ImGuiCol_FrameBg] = Rgb(255, 255, 255);
    c[ImGuiCol_FrameBgHovered] = Rgb(255, 255, 255);
    c[ImGuiCol_FrameBgActive] = Rgb(255, 255, 255);
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgActive] = c[ImGuiCol_TitleBgCollapsed] = Rgb(255, 255, 255);
    c[ImGuiCol_Header] = Rgb(204, 232, 255);
    c[ImGuiCol_HeaderHovered] = Rgb(204, 232, 255);
    c[ImGuiCol_HeaderActive] = Rgb(179, 215, 243);
    c[ImGuiCol_Button] = Rgb(225, 225, 225);
    c[ImGuiCol_ButtonHovered] = Rgb(229, 241, 251);
    c[ImGuiCol_ButtonActive] = Rgb(204, 228, 247);
    c[ImGuiCol_TextSelectedBg] = Rgb(0, 120, 215, 0.35f);
    c[ImGuiCol_NavHighlight] = Rgb(0, 120, 215);
    c[ImGuiCol_ModalWindowDimBg] = Rgb(0, 0, 0, 0.0f);  // a desktop dialog leaves the window as it is
}
}  // namespace

ImGuiLayer::~ImGuiLayer() {
    if (strip_ != nullptr) SDL_DestroyTexture(strip_);
    if (!open_) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void AtlasDeleter::operator()(ImFontAtlas* atlas) const { IM_DELETE(atlas); }

MenuAtlas ImGuiLayer::BuildAtlas(const std::string& fontFile, float fontPx, const std::vector<std::string>& texts) {
    MenuAtlas atlas(IM_NEW(ImFontAtlas)());
    // ImGui draws no pointer here (the system's is shown): its pointer pictures took a fifth of
    // the atlas and just pushed it to twice the height, 512 x 256, whose texture is 32-bit.
    atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas->GetGlyphRangesDefault());
    for (const auto& t : texts) builder.AddText(t.c_str());
    builder.AddChar(0xFF5E);  // full-width tilde
    builder.AddChar(0x3000);  // ideographic space
    ImVector<ImWchar> ranges;  // read while the atlas is built, not after
    builder.BuildRanges(&ranges);
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    if (!AddMenuFont(*atlas, fontFile, fontPx, config, ranges.Data)) {
        atlas->AddFontDefault();  // ASCII only, but the menus still work
        atlas->Build();
    }
    return atlas;
}

bool ImGuiLayer::Open(SDL_Window* window, SDL_Renderer* renderer, MenuAtlas atlas) {
    if (open_ || window == nullptr || renderer == nullptr || atlas == nullptr) return open_;
    IMGUI_CHECKVERSION();
    atlas_ = std::move(atlas);
    ImGui::CreateContext(atlas_.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the menus is remembered between runs
    io.LogFilename = nullptr;
    // The game shows and hides the pointer itself (Tab, full screen).
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.ConfigInputTextCursorBlink = false;  // a blinking caret would need frames of its own
    ApplyDesktopStyle();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplSDLRenderer_Init(renderer)) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    window_ = window;
    renderer_ = renderer;
    open_ = true;
    return true;
}

bool ImGuiLayer::Feed(const SDL_Event& e) {
    if (!open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER) pointerInside_ = true;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
            return e.window.event == SDL_WINDOWEVENT_LEAVE || e.window.event == SDL_WINDOWEVENT_ENTER;
        default:
            return false;
    }
}

bool ImGuiLayer::Frame(const std::function<void()>& build) {
    if (!open_) return false;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The renderer's font texture is made (above) from a 32-bit copy of the atlas, which the
    // atlas would keep for good; its 8-bit pixels stay, should the texture have to be made again.
    if (ImFontAtlas* fonts = ImGui::GetIO().Fonts; fonts->TexID != nullptr && fonts->TexPixelsRGBA32 != nullptr) {
        IM_FREE(fonts->TexPixelsRGBA32);
        fonts->TexPixelsRGBA32 = nullptr;
    }
    // On X11 the backend reads the pointer's global position, which moves made by other
    // programs (a test's xdotool) do not update; the window's own record of it is right.
    ImGuiIO& io = ImGui::GetIO();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() == window_ || pointerInside_) {
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    ImGui::NewFrame();
    build();
    ImGui::Render();
    const uint64_t look = LookOf(ImGui::GetDrawData());
    const bool changed = look != lastLook_;
    lastLook_ = look;
    if (changed) stripStale_ = true;
    return changed;
}

void ImGuiLayer::Draw() {
    if (!open_) return;
    if (ImDrawData* d = ImGui::GetDrawData(); d != nullptr && d->Valid) ImGui_ImplSDLRenderer_RenderDrawData(d);
}

bool ImGuiLayer::DrawStrip(int width, int height, bool stillShown) {
    if (!open_) return false;
    if (stillShown && strip_ != nullptr && !stripStale_ && stripWidth_ == width && stripHeight_ == height) return false;
    if (strip_ == nullptr || stripWidth_ != width || stripHeight_ != height) {
        if (strip_ != nullptr) SDL_DestroyTexture(strip_);
        strip_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        stripWidth_ = width;
        stripHeight_ = height;
        stripStale_ = true;
        if (strip_ == nullptr) {  // no render targets here: draw it each time
            Draw();
            return true;
        }
        SDL_SetTextureBlendMode(strip_, SDL_BLENDMODE_NONE);  // the bar is opaque
    }
    if (stripStale_) {
        SDL_Texture* before = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, strip_) != 0) {
            Draw();
            return true;
        }
        SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
        SDL_RenderClear(renderer_);
        Draw();
        SDL_SetRenderTarget(renderer_, before);
        stripStale_ = false;
    }
    const SDL_Rect to{0, 0, width, height};
    SDL_RenderCopy(renderer_, strip_, nullptr, &to);
    return true;
}

void ImGuiLayer::LoseDeviceObjects() {
    if (strip_ != nullptr) SDL_DestroyTexture(strip_);
    strip_ = nullptr;
    if (!open_) return;
    ImGui_ImplSDLRenderer_DestroyDeviceObjects();
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

bool ImGuiLayer::MouseHeld() const { return open_ && ImGui::IsAnyMouseDown(); }

}  // namespace nova::sdl
