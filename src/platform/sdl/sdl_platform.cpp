// placeholder until the SDL side is built
#include "platform/sdl/sdl_platform.h"
#include "platform/font.h"
namespace nova {
struct SdlPlatform::Impl { FontRasterizer font; };
SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}
SdlPlatform::~SdlPlatform() = default;
uint32_t SdlPlatform::Clock() { return 0; }
void SdlPlatform::SetMessageSink(MessageSink*) {}
void SdlPlatform::ProcessMessages() {}
void SdlPlatform::Idle(uint32_t) {}
bool SdlPlatform::KeyHeld(int) { return false; }
int SdlPlatform::JoyNumDevs() { return 0; }
bool SdlPlatform::JoyGetPos(int, JoyPos&) { return false; }
bool SdlPlatform::JoyGetCaps(int, JoyCaps&) { return false; }
void SdlPlatform::PlayWave(const std::filesystem::path&) {}
void SdlPlatform::MusicCommand(const std::string&) {}
void SdlPlatform::ShowFrame(const Image&) {}
void SdlPlatform::SetCaption(const std::string&) {}
void SdlPlatform::SetClientSize(int, int) {}
void SdlPlatform::SetFullScreen(bool) {}
void SdlPlatform::CentreWindow() {}
void SdlPlatform::SetScreenOrigin(int, int) {}
void SdlPlatform::ShowCursor(bool) {}
void SdlPlatform::ShowWindow() {}
void SdlPlatform::ClearWindowBackground() {}
bool SdlPlatform::EnumDisplayMode(int, DisplayModeRecord&) { return false; }
void SdlPlatform::ChangeDisplayMode(const DisplayModeRecord*) {}
void SdlPlatform::SetMenuChecked(MenuItem, int, bool) {}
void SdlPlatform::SetMenuEnabled(MenuItem, bool) {}
void SdlPlatform::SetMenuVisible(MenuItem, bool) {}
std::string SdlPlatform::InputBox(const std::string&, const std::string&, const std::string&) { return {}; }
void SdlPlatform::MessageBox(const std::string&) {}
std::filesystem::path SdlPlatform::ProgramFolder() { return "."; }
FontRasterizer& SdlPlatform::Font() { return impl_->font; }
}  // namespace nova
