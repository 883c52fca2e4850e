// A ranking name as the screen shows it: converted once, again only when its bytes change.
#include "frontend/shift_jis.h"

namespace nova {

const std::string& ShownName::Utf8For(const std::string& cp932) {
    if (!valid_ || cp932 != bytes_) {
        bytes_ = cp932;
        utf8_ = Cp932ToUtf8(cp932);
        valid_ = true;
    }
    return utf8_;
}

}  // namespace nova
