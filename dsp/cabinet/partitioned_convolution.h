#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/real_fft_double.h"

namespace tmn {

// Convolution of one or two channels with a held impulse response, then a 0 dB low shelf at 450 Hz; the same output
// as DirectConvolution within float rounding, with no added latency. The first partition of the impulse runs
// directly, sample by sample; the rest runs as uniformly partitioned overlap-save FFT convolution in double
// precision, computed whenever a partition of input is complete, so the work is done within the block that
// completes it. prepare runs where allocation is allowed (it allocates every table and buffer); processBlock runs on
// the audio thread and never allocates. A moved-from or default object holds no impulse.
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

    // The partition length for an impulse of the given length: short impulses take short partitions, so that the
    // direct head stays cheap; long ones take longer partitions, so that fewer spectra are summed per sample.
    static int partitionLengthFor(std::int32_t impulseLength) noexcept;

    // Read-only accessors. The impulses are stored reversed (last sample first).
    std::int32_t length() const noexcept { return impulseLength; }
    std::int32_t partitionLength() const noexcept { return partition; }
    std::span<const float> impulse(int channel) const noexcept { return impulses[channel]; }
    // The input of the current partition so far, in arrival order.
    std::span<const float> history(int channel) const noexcept;
    const qwxGenfilter& outputShelf() const noexcept { return shelf; }

private:
    void clearImpulse() noexcept;
    void prepareSpectra(int channel);
    void completePartition(int channel) noexcept;

    std::vector<float> impulses[2];         // per channel, reversed; empty while there is no impulse
    std::vector<float> windows[2];          // per channel: the previous and the current partition of input
    std::vector<double> impulseSpectra[2];  // per channel: each later partition's spectrum, real then imaginary
    std::vector<double> inputSpectra[2];    // per channel: ring of the last windows' spectra, real then imaginary
    std::vector<double> tails[2];           // per channel: the later partitions' output for the current partition
    std::vector<double> sumRe;              // scratch: the summed spectrum, real parts
    std::vector<double> sumIm;              // scratch: imaginary parts
    std::vector<double> timeScratch;        // scratch: one window in the time domain
    RealFftDouble fft;                      // transform of one window (twice the partition)
    std::int32_t impulseLength = 0;         // 0: no impulse
    std::int32_t partition = 0;             // partition length B; the head is its first min(B, length) taps
    std::int32_t laterPartitions = 0;       // partitions after the head, each B taps (the last zero-padded)
    std::int32_t spectrumStride = 0;        // doubles per stored spectrum: real and imaginary parts, padded
    std::int32_t filled[2] = {};            // per channel: inputs in the current partition
    std::int32_t newestSpectrum[2] = {};    // per channel: ring slot of the newest window's spectrum
    qwxGenfilter shelf;                     // output shelf, two channels of state
};

}  // namespace tmn
