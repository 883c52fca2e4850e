// libFuzzer entry for the replay reader: any bytes give either a replay or a reason, never a
// crash, a read past the input or a hang. A replay that is read must write back the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "replay/replay_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nova::DecodedReplay d = nova::DecodeReplay(data, size);
    if (d.Replay) {
        const std::vector<uint8_t> again = nova::EncodeReplay(*d.Replay);
        const nova::DecodedReplay twice = nova::DecodeReplay(again.data(), again.size());
        if (!twice.Replay || !(*twice.Replay == *d.Replay)) std::abort();
    } else if (d.Error.empty()) {
        std::abort();  // every refusal says why
    }
    return 0;
}
