#pragma once

namespace tmn {

// What one channel of a 2x rate change owes the next block.
struct CarriedSample {
    float value = 0.0f;    // the sample kept for the next block
    bool pending = false;  // whether the next block starts with it
};

// The repetition stage of the 2x upsampler, in place: the first m values of samples are low-rate values; writes n
// high-rate values in which every low-rate value appears twice over the stream of blocks, a pending carried value
// first. n must be 2m or 2m - 1 when nothing is pending, 2m + 1 or 2m when a value is pending (the block then ends
// owing nothing or one value); anything else is refused: false, nothing written, state unchanged.
bool repeatSamples2x(float* samples, int m, int n, CarriedSample& carried) noexcept;

}  // namespace tmn
