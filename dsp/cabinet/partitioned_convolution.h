#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dsp/cabinet/partition_section.h"
#include "dsp/foundation/genfilter.h"

namespace tmn {

// Convolution of one or two channels with a held impulse response, then a 0 dB low shelf at 450 Hz; the same output
// as DirectConvolution within float rounding, with no added latency. The first short partition of the impulse runs
// directly in double; the rest runs as uniformly partitioned overlap-save FFT convolution in double
// precision, in short partitions and, for long impulses, a second section of long partitions further out, each
// computed when a partition of input is complete, within the block that completes it. A block runs channel by
// channel in runs that end where a partition does, then through the shelf. prepare runs where allocation
// is allowed (it allocates every table and buffer); processBlock runs on the audio thread and never allocates. A
// moved-from or default object holds no impulse.
class PartitionedConvolution {
public:
    // The low shelf, 0 dB so that it passes the signal unchanged in level.
    static constexpr float kShelfHz = 450.0f;
    static constexpr float kShelfSlope = 0.7f;

    PartitionedConvolution() = default;
    virtual ~PartitionedConvolution() = default;
    PartitionedConvolution(PartitionedConvolution&&) noexcept = default;
    PartitionedConvolution& operator=(PartitionedConvolution&&) noexcept = default;
    PartitionedConvolution(const PartitionedConvolution&) = delete;
    PartitionedConvolution& operator=(const PartitionedConvolution&) = delete;

    // Sets up the output shelf at the rate and holds the impulse of each channel (given in time order) with a
    // silent history. Empty impulses, or two of different lengths, hold no impulse.
    void prepare(float sampleRate, std::span<const float> left, std::span<const float> right);

    // Convolves the first channels (1 or 2) buffers in place; does nothing without an impulse.
    void processBlock(float** buffers, int frames, int channels) noexcept;

    // The direct head's length and the short partitions' length.
    static constexpr int kShortPartition = 64;
    // The length of the long partitions for an impulse of the given length, 0 for none: they start where the short
    // section ends, so that fewer spectra are summed per sample.
    static int longPartitionFor(std::int32_t impulseLength) noexcept;

    // Read-only accessors. The impulses are stored reversed (last sample first).
    std::int32_t length() const noexcept { return impulseLength; }
    std::int32_t longPartitionLength() const noexcept { return longPartition; }
    std::span<const float> impulse(int channel) const noexcept { return impulses[channel]; }
    // The input of the current partition so far, in arrival order.
    std::span<const double> history(int channel) const noexcept;
    const qwxGenfilter& outputShelf() const noexcept { return shelf; }

private:
    void clearImpulse() noexcept;
    void convolveChannel(int channel, float* samples, int frames) noexcept;

    std::vector<float> impulses[2];     // per channel, reversed; empty while there is no impulse
    std::vector<double> headTaps[2];    // per channel, the head's taps in time order
    std::vector<double> runOutput;      // the output of one run, kShortPartition and the head's slack
    PartitionSection shortSections[2];  // per channel: taps from the head's end, short partitions; holds the input
    PartitionSection longSections[2];   // per channel: taps from the long partition length on, if any
    PartitionTransform shortTransform;  // the short partitions' transform and scratch
    PartitionTransform longTransform;   // the long partitions'
    std::int32_t impulseLength = 0;     // 0: no impulse
    std::int32_t longPartition = 0;     // long partition length; 0: one section only
    std::int32_t headLength = 0;        // taps of the direct head
    qwxGenfilter shelf;                 // output shelf, two channels of state
};

}  // namespace tmn
