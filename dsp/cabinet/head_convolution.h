#pragma once

namespace tmn {

// The direct convolution of a short impulse head with a run of inputs in double:
// out[i] = sum over k < tapCount of taps[k] x inputs[i - k], for i < count, each output summed in the order of k, so
// that it does not depend on how the inputs were split into runs. Reads inputs from index 1 - tapCount up to
// count + 2 and writes out up to count + 2 (outputs come in groups of four; the extra ones mean nothing). Uses AVX2
// and FMA where the processor has them. Real-time safe.
void convolveHead(const double* taps, int tapCount, const double* inputs, int count, double* out) noexcept;

}  // namespace tmn
