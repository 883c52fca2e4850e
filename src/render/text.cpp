// placeholder until text drawing is built
#include "render/text.h"
#include <cmath>
#include <cstdio>
namespace nova {
void DrawText(Game&, Image&, std::string_view, int, int, int, int, int) {}
std::string SignedNumberText(double v) {
    long long n = std::llround(v);
    return (n >= 0 ? " " : "-") + std::to_string(n >= 0 ? n : -n);
}
std::string ZeroPadded(int value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    return buf;
}
}  // namespace nova
