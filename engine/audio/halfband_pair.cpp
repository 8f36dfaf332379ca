/*
 * Runs a fixed order-4 half-band filter one sample at a time per channel. Each chain passes the
 * sample through its two all-pass stages in turn. Each step then averages chain A's current output
 * with chain B's output saved from the previous step, so branch B lags by one sample.
 */
#include "engine/audio/halfband_pair.h"

#include <bit>
#include <cstdint>

namespace tmn {

HalfbandPair HalfbandPair::order4() noexcept {
    HalfbandPair pair;
    pair.chainA[0].coefficient = std::bit_cast<float>(std::uint32_t{0x3DA39102});  // 0.079866424
    pair.chainA[1].coefficient = std::bit_cast<float>(std::uint32_t{0x3F0B9C4C});  // 0.545353651
    pair.chainB[0].coefficient = std::bit_cast<float>(std::uint32_t{0x3E915214});  // 0.283829331
    pair.chainB[1].coefficient = std::bit_cast<float>(std::uint32_t{0x3F559C05});  // 0.834411919
    return pair;
}

}  // namespace tmn

float processAllpassChain(int ch, std::array<tmn::AllpassStage, 2>& chain, float x) noexcept {
    for (tmn::AllpassStage& stage : chain) {
        auto& in = stage.inputs[ch];
        auto& out = stage.outputs[ch];
        // y = c(x - y[n-2]) + x[n-2]. Index 1 holds the value from two samples back, and it is
        // read before the shifts below overwrite it.
        const float y = stage.coefficient * (x - out[1]) + in[1];
        in[1] = in[0];
        in[0] = x;
        out[1] = out[0];
        out[0] = y;
        x = y;
    }
    return x;
}

float processHalfband(int ch, tmn::HalfbandPair& pair, float x) noexcept {
    const float a = processAllpassChain(ch, pair.chainA, x);
    // Reading the saved value before it is overwritten is what gives chain B its one-sample delay.
    const float p = pair.previousB[ch];
    pair.previousB[ch] = processAllpassChain(ch, pair.chainB, x);
    return static_cast<float>((a + p) * 0.5f);
}
