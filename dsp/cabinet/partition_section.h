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

    RealFftDouble fft;          // transform of one window, spectra in the transform's own order
    std::vector<double> sumRe;  // the summed spectrum, real parts, padded to a multiple of 4 bins
    std::vector<double> sumIm;  // imaginary parts
    std::vector<double> time;   // one window in the time domain
};

// One channel's taps [B, end) of an impulse as uniformly partitioned overlap-save convolution with partitions of B
// taps: each time a partition of input is complete, the output of these taps for the whole next partition is
// computed, so the section adds no latency. Its inputs, in double, stay readable for B samples after they were
// taken, which a direct head may use. prepare allocates; the rest never allocates and runs on the audio thread.
class PartitionSection {
public:
    // Past the window, a reader of the newest inputs may read this many values without meaning.
    static constexpr int kSlack = 4;

    // Holds the taps from B up to end (in time order, end within the impulse) and a silent history.
    void prepare(std::span<const float> impulse, int partitionLength, int end, PartitionTransform& transform);

    // How many inputs the current partition still takes.
    int room() const noexcept { return partition - filled; }
    // Where the next room() inputs are written before take; the B inputs before them are the last ones taken, and
    // kSlack values after the last of them may be read.
    double* next() noexcept { return window.data() + partition + filled; }

    // Takes the count inputs written at next() (count at most room()) and adds the section's output for them,
    // computed at the end of the previous partition, to out; a full partition is then completed.
    void take(int count, double* out, PartitionTransform& transform) noexcept {
        const double* outputs = tail.data() + filled;
        for (int i = 0; i < count; ++i) {
            out[i] += outputs[i];
        }
        filled += count;
        if (filled == partition) {
            completePartition(transform);
        }
    }

    // The inputs of the current partition so far, in arrival order.
    std::span<const double> currentPartition() const noexcept {
        return {window.data() + partition, std::size_t(filled)};
    }

private:
    void completePartition(PartitionTransform& transform) noexcept;

    std::vector<double> window;          // the previous and the current partition of input, 2B, then kSlack
    std::vector<double> impulseSpectra;  // each partition's spectrum scaled by 1 / 2B: real then imaginary, padded
    std::vector<double> inputSpectra;    // ring of the last windows' spectra, same layout, held twice over so that
                                         // the older ones always lie below the newest
    std::vector<double> tail;            // the section's output for the current partition, B
    std::int32_t partition = 0;          // partition length B
    std::int32_t partitions = 0;         // partitions of taps held (the last zero-padded)
    std::int32_t spectrumStride = 0;     // doubles per stored spectrum
    std::int32_t filled = 0;             // inputs in the current partition
    std::int32_t newest = 0;             // ring slot of the newest window's spectrum, held there and one ring on
};

}  // namespace tmn
