#pragma once
// The key of a cache of rendered texts (platform/font.h): a text at a size and slant, looked up
// by a view of it, so that finding a text drawn again (every text, every frame) builds no string.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace nova {

struct TextKeyView {
    std::string_view Text;
    int Size;
    bool Italic;
};
struct TextKey {
    std::string Text;
    int Size;
    bool Italic;
    operator TextKeyView() const { return {Text, Size, Italic}; }
};
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextKeyView& k) const {
        const auto mix = (static_cast<unsigned long long>(k.Size) * 2 + (k.Italic ? 1 : 0)) * 0x9E3779B97F4A7C15ull;
        return std::hash<std::string_view>{}(k.Text) ^ static_cast<std::size_t>(mix);
    }
    std::size_t operator()(const TextKey& k) const { return (*this)(TextKeyView(k)); }
};
struct TextKeyEqual {
    using is_transparent = void;
    static bool Same(const TextKeyView& a, const TextKeyView& b) {
        return a.Size == b.Size && a.Italic == b.Italic && a.Text == b.Text;
    }
    bool operator()(const TextKeyView& a, const TextKeyView& b) const { return Same(a, b); }
    bool operator()(const TextKey& a, const TextKeyView& b) const { return Same(a, b); }
    bool operator()(const TextKeyView& a, const TextKey& b) const { return Same(a, b); }
    bool operator()(const TextKey& a, const TextKey& b) const { return Same(a, b); }
};

}  // namespace nova
