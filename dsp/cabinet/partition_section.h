#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dsp/foundation/real_fft_double.h"

namespace tmn {

// The transform and scratch that every section of one partition length shares. prepare allocates; the rest is used
// on the audio thread.
struct PartitionTransform {
    // Sets up the transform of a window of two partitions of the given length.
    void prepare(int partitionLength);

    RealFftDouble fft;          // transform of one window
    std::vector<double> sumRe;  // the summed spectrum, real parts, padded to a multiple of 4 bins
    std::vector<double> sumIm;  // imaginary parts
    std::vector<double> time;   // one window in the time domain
};

// One channel's taps [B, end) of an impulse as uniformly partitioned overlap-save convolution with partitions of B
// taps: each time a partition of input is complete, the output of these taps for the whole next partition is
// computed, so the section adds no latency. It also keeps the last 2B inputs, which a direct head may read. prepare
// allocates; push never allocates and runs on the audio thread.
class PartitionSection {
public:
    // Holds the taps from B up to end (in time order, end within the impulse) and a silent history.
    void prepare(std::span<const float> impulse, int partitionLength, int end, PartitionTransform& transform);

    // Takes the next input; answers the section's output for it (computed at the end of the previous partition).
    double push(float input, PartitionTransform& transform) noexcept {
        window[std::size_t(partition + filled)] = input;
        const double y = tail[std::size_t(filled)];
        if (++filled == partition) {
            completePartition(transform);
        }
        return y;
    }

    // The last count inputs, oldest first, ending with the newest; count is at most B.
    const float* recentInputs(int count) const noexcept { return window.data() + partition + filled - count; }
    // The inputs of the current partition so far, in arrival order.
    std::span<const float> currentPartition() const noexcept {
        return {window.data() + partition, std::size_t(filled)};
    }

private:
    void completePartition(PartitionTransform& transform) noexcept;

    std::vector<float> window;           // the previous and the current partition of input, 2B
    std::vector<double> impulseSpectra;  // each partition's spectrum scaled by 1 / 2B: real then imaginary, padded
    std::vector<double> inputSpectra;    // ring of the last windows' spectra, same layout
    std::vector<double> tail;            // the section's output for the current partition, B
    std::int32_t partition = 0;          // partition length B
    std::int32_t partitions = 0;         // partitions of taps held (the last zero-padded)
    std::int32_t spectrumStride = 0;     // doubles per stored spectrum
    std::int32_t filled = 0;             // inputs in the current partition
    std::int32_t newest = 0;             // ring slot of the newest window's spectrum
};

}  // namespace tmn
