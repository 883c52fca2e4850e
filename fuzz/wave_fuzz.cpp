// The wave reader on arbitrary bytes (a wave folder may hold anything): it never reads past the
// bytes, and whatever it accepts converts to the output's rate at the length it should have.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const auto wave = nova::DecodeWave(bytes);
    if (!wave) return 0;
    if (wave->Mono.empty() || wave->Rate < 1000 || wave->Rate > 384000) std::abort();
    if (wave->Mono.size() > 20000) return 0;  // long waves cost time, not coverage
    const auto out = nova::Resample(wave->Mono, wave->Rate, 44100);
    const double expected = static_cast<double>(wave->Mono.size()) * 44100.0 / wave->Rate;
    if (std::fabs(static_cast<double>(out.size()) - expected) > 1.0) std::abort();
    for (float v : out)
        if (!std::isfinite(v)) std::abort();
    return 0;
}
