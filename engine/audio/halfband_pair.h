#pragma once

#include <array>

namespace tmn {

// One all-pass section (c + z^-2) / (1 + c z^-2) with its history for two channels.
struct AllpassStage {
    float coefficient = 0.0f;                       // c
    std::array<std::array<float, 2>, 2> inputs{};   // per channel: input one and two samples back
    std::array<std::array<float, 2>, 2> outputs{};  // per channel: output one and two samples back
};

// A half-band filter made of two all-pass chains; chain B enters one sample late.
struct HalfbandPair {
    std::array<AllpassStage, 2> chainA{};  // the direct branch
    std::array<AllpassStage, 2> chainB{};  // the branch delayed by one sample
    std::array<float, 2> previousB{};      // per channel: chain B's output of the previous step

    // Order 4: two stages per chain with the fixed half-band coefficients, histories zero.
    static HalfbandPair order4() noexcept;
};

}  // namespace tmn

// Passes x through every stage of the chain in order on channel ch (0 or 1).
float processAllpassChain(int ch, std::array<tmn::AllpassStage, 2>& chain, float x) noexcept;

// One half-band step on channel ch (0 or 1): the mean of chain A now and chain B one step back.
float processHalfband(int ch, tmn::HalfbandPair& pair, float x) noexcept;
