// placeholder until the stamps are built
#include "render/stamps.h"
#include <algorithm>
namespace nova {
void StampWhiteGround(Image&, int, int, int, int, const Image&, const Image&, int, int) {}
void StampBlackGround(Image&, int, int, int, int, const Image&, const Image&, int, int) {}
void StampSilhouette(Image&, int, int, int, int, const Image&, int, int) {}
void PlainCopy(Image&, int, int, int, int, const Image&, int, int) {}
void ClearImage(Image& img) { std::fill(img.Pixels.begin(), img.Pixels.end(), 0u); }
void FillBox(Image&, int, int, int, int, uint32_t) {}
void OutlineBox(Image&, int, int, int, int, uint32_t) {}
}  // namespace nova
