#pragma once
// Names are kept in score.dat as Shift-JIS (code page 932) bytes; the game itself speaks UTF-8.
#include <string>
#include <string_view>

namespace nova {

// UTF-8 to code page 932. A character the code page lacks becomes '?'.
std::string Utf8ToCp932(std::string_view utf8);
// Code page 932 to UTF-8 for display. A byte that starts no valid character becomes '?',
// so a damaged name still shows as something, and the bytes themselves are never changed.
std::string Cp932ToUtf8(std::string_view cp932);

// Remembers the last conversion of one name, so a screen drawn every frame converts only
// when the name's bytes change.
class ShownName {
public:
    const std::string& Utf8For(const std::string& cp932);

private:
    bool valid_ = false;
    std::string bytes_, utf8_;
};

}  // namespace nova
