/*
 * Runs convolution with no added latency. prepare copies each channel's impulse and splits it into
 * a direct head of up to 64 taps, a short-partition section and, beyond 4096 taps, a
 * long-partition section. processBlock convolves each channel in runs bounded by the short
 * section's room, sums the head and section outputs in double, narrows them back to float and then
 * runs the shelf. Inputs are widened straight into the short section's window, where the head
 * reads them and from which the long section gets a copy.
 */
#include "dsp/cabinet/partitioned_convolution.h"

#include <immintrin.h>

#include <algorithm>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/head_convolution.h"
#include "dsp/foundation/denormals.h"

namespace tmn {
namespace {

// Each input as flushDenormal leaves it, widened to double; four at a time.
void widenFlushed(const float* in, double* out, int count) noexcept {
    const __m128i exponentBits = _mm_set1_epi32(0x7f800000);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i bits = _mm_castps_si128(_mm_loadu_ps(in + i));
        // A lane whose exponent field is zero, a denormal or either zero, is cleared to +0, so
        // denormals never reach the double path.
        const __m128i zeroExponent = _mm_cmpeq_epi32(_mm_and_si128(bits, exponentBits), _mm_setzero_si128());
        const __m128 kept = _mm_castsi128_ps(_mm_andnot_si128(zeroExponent, bits));
        _mm_storeu_pd(out + i, _mm_cvtps_pd(kept));
        _mm_storeu_pd(out + i + 2, _mm_cvtps_pd(_mm_movehl_ps(kept, kept)));
    }
    // The 0 to 3 leftover inputs use the scalar flush.
    for (; i < count; ++i) {
        out[i] = double(flushDenormal(in[i]));
    }
}

// Each output rounded to float; four at a time.
void narrow(const double* in, float* out, int count) noexcept {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 low = _mm_cvtpd_ps(_mm_loadu_pd(in + i));
        const __m128 high = _mm_cvtpd_ps(_mm_loadu_pd(in + i + 2));
        // Each conversion fills only the two low floats; movelh joins both pairs into four
        // outputs.
        _mm_storeu_ps(out + i, _mm_movelh_ps(low, high));
    }
    for (; i < count; ++i) {
        out[i] = static_cast<float>(in[i]);
    }
}

}  // namespace

int PartitionedConvolution::longPartitionFor(std::int32_t impulseLength) noexcept {
    // Example: 4096 taps give 0, 10000 give 512 and 20000 give 1024. Both lengths are multiples of
    // 64, so long partition boundaries fall on short ones.
    if (impulseLength <= 4096) {
        return 0;
    }
    return impulseLength <= 16384 ? 512 : 1024;
}

void PartitionedConvolution::prepare(float sampleRate, std::span<const float> left, std::span<const float> right) {
    // Clearing first means any early return below leaves no impulse, while the shelf is still
    // configured for the rate.
    clearImpulse();
    configureFilter(shelf, sampleRate, qwxGenfilter::kLowShelf, kShelfHz, kShelfSlope, 0.0f);
    if (left.empty() || left.size() != right.size()) {
        return;
    }
    impulseLength = static_cast<std::int32_t>(left.size());
    longPartition = longPartitionFor(impulseLength);
    headLength = std::min(kShortPartition, impulseLength);
    runOutput.assign(std::size_t(kShortPartition + PartitionSection::kSlack), 0.0);
    // Example with 10000 taps: the head covers 0 to 63, the short section 64 to 511 and the long
    // section 512 to 9999. Without a long section, the short one runs to the end.
    const int shortEnd = longPartition > 0 ? longPartition : impulseLength;
    shortTransform.prepare(kShortPartition);
    if (longPartition > 0) {
        longTransform.prepare(longPartition);
    }
    const std::span<const float> sources[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        std::vector<float> taps(sources[c].begin(), sources[c].end());
        flushDenormals(impulseLength, taps.data());
        impulses[c].assign(taps.rbegin(), taps.rend());
        headTaps[c].assign(taps.begin(), taps.begin() + headLength);
        shortSections[c].prepare(taps, kShortPartition, shortEnd, shortTransform);
        if (longPartition > 0) {
            longSections[c].prepare(taps, longPartition, impulseLength, longTransform);
        }
    }
}

void PartitionedConvolution::clearImpulse() noexcept {
    for (int c = 0; c < 2; ++c) {
        impulses[c] = {};
        headTaps[c] = {};
        shortSections[c] = {};
        longSections[c] = {};
    }
    impulseLength = 0;
    longPartition = 0;
    headLength = 0;
}

std::span<const double> PartitionedConvolution::history(int channel) const noexcept {
    return shortSections[channel].currentPartition();
}

void PartitionedConvolution::processBlock(float** buffers, int frames, int channels) noexcept {
    if (impulseLength == 0) {
        return;
    }
    // Channels past the second are left untouched; with zero channels, the shelf is skipped too.
    const int used = channels < 2 ? channels : 2;
    for (int c = 0; c < used; ++c) {
        convolveChannel(c, buffers[c], frames);
    }
    if (used == 2) {
        shelf.processStereoBlock(buffers[0], buffers[1], frames);
    } else if (used == 1) {
        for (int i = 0; i < frames; ++i) {
            buffers[0][i] = shelf.processSample(0, buffers[0][i]);
        }
    }
}

// Runs end where a short partition ends (so where a long one may); within a run the head sees every input at once.
void PartitionedConvolution::convolveChannel(int channel, float* samples, int frames) noexcept {
    PartitionSection& near = shortSections[channel];
    PartitionSection& far = longSections[channel];
    double* out = runOutput.data();
    for (int done = 0; done < frames;) {
        // Limiting count to room() ends each run at a short partition boundary, so a section
        // completes only at the end of a run.
        const int count = std::min(frames - done, near.room());
        double* inputs = near.next();
        widenFlushed(samples + done, inputs, count);
        // The head and the copy read inputs before near.take, which shifts the window when it
        // completes a partition.
        convolveHead(headTaps[channel].data(), headLength, inputs, count, out);
        if (longPartition > 0) {
            std::copy(inputs, inputs + count, far.next());
            far.take(count, out, longTransform);
        }
        near.take(count, out, shortTransform);
        narrow(out, samples + done, count);
        done += count;
    }
}

}  // namespace tmn
