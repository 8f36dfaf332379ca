#pragma once

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tmn::test {

// Clears the FPU's flush-to-zero and denormals-are-zero modes for its lifetime, so subnormals cost what they cost.
class DenormalModesOff {
public:
    DenormalModesOff() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved & ~(kFlushToZero | kDenormalsAreZero)); }
    ~DenormalModesOff() { _mm_setcsr(saved); }
    DenormalModesOff(const DenormalModesOff&) = delete;
    DenormalModesOff& operator=(const DenormalModesOff&) = delete;

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
};

// One second of noise under a falling exponential, then `silenceSeconds` of zeros.
inline std::vector<float> decayingBurst(float sampleRate, float silenceSeconds, uint32_t seed = 7) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const int burst = static_cast<int>(sampleRate);
    std::vector<float> out(static_cast<size_t>(burst + static_cast<int>(silenceSeconds * sampleRate)), 0.0f);
    for (int i = 0; i < burst; ++i)
        out[static_cast<size_t>(i)] = noise(engine) * std::exp(-6.0f * static_cast<float>(i) / sampleRate);
    return out;
}

// Feeds the input through `frame(x, index)` in blocks of `block` frames into `out` (sized like the input), calling
// `begin(frames)` before and `end()` after each block, as an owning module would. Allocates nothing.
template <typename Begin, typename Frame, typename End>
void runInBlocks(const std::vector<float>& input, std::vector<float>& out, int block, Begin begin, Frame frame,
                 End end) {
    for (size_t start = 0; start < input.size(); start += static_cast<size_t>(block)) {
        const size_t stop = std::min(input.size(), start + static_cast<size_t>(block));
        begin(static_cast<int>(stop - start));
        for (size_t i = start; i < stop; ++i) out[i] = frame(input[i], i);
        end();
    }
}

inline bool isSubnormal(float v) { return std::fpclassify(v) == FP_SUBNORMAL; }

inline constexpr int kBlockSizes[] = {1, 7, 64, 256, 4096};
inline constexpr float kSampleRates[] = {44100.0f, 48000.0f, 96000.0f};

}  // namespace tmn::test
