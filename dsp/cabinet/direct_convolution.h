#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dsp/foundation/genfilter.h"

namespace tmn {

// Direct convolution of one or two channels with a held impulse response, then a 0 dB low shelf at 450 Hz: the plain
// form that PartitionedConvolution is tested and benchmarked against. prepare
// runs where allocation is allowed (it allocates the impulse and its history); processBlock runs on the audio thread
// and never allocates. A moved-from or default object holds no impulse.
class DirectConvolution {
public:
    // The low shelf, 0 dB so that it passes the signal unchanged in level.
    static constexpr float kShelfHz = 450.0f;
    static constexpr float kShelfSlope = 0.7f;

    DirectConvolution() = default;
    virtual ~DirectConvolution() = default;
    DirectConvolution(DirectConvolution&&) noexcept = default;
    DirectConvolution& operator=(DirectConvolution&&) noexcept = default;
    DirectConvolution(const DirectConvolution&) = delete;
    DirectConvolution& operator=(const DirectConvolution&) = delete;

    // Sets up the output shelf at the rate and holds the impulse of each channel (given in time order) with a
    // silent history. Empty impulses, or two of different lengths, hold no impulse.
    void prepare(float sampleRate, std::span<const float> left, std::span<const float> right);

    // Convolves the first channels (1 or 2) buffers in place; does nothing without an impulse.
    void processBlock(float** buffers, int frames, int channels) noexcept;

    // Read-only accessors. The impulses are stored reversed (last sample first).
    std::int32_t length() const noexcept { return impulseLength; }
    std::span<const float> impulse(int channel) const noexcept { return impulses[channel]; }
    std::span<const float> history(int channel) const noexcept { return histories[channel]; }
    std::int32_t writePosition(int channel) const noexcept { return positions[channel]; }
    const qwxGenfilter& outputShelf() const noexcept { return shelf; }

private:
    void clearImpulse() noexcept;

    std::vector<float> impulses[2];   // per channel, reversed; empty while there is no impulse
    std::vector<float> histories[2];  // per channel, circular, the impulse's length
    std::int32_t impulseLength = 0;   // 0: no impulse
    std::int32_t positions[2] = {};   // per channel: where the next input is written
    qwxGenfilter shelf;               // output shelf, two channels of state
};

}  // namespace tmn
