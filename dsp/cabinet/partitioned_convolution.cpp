#include "dsp/cabinet/partitioned_convolution.h"

#include <immintrin.h>

#include <algorithm>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/dot_product.h"
#include "dsp/foundation/denormals.h"

namespace tmn {
namespace {

// sum += x * h over count complex bins in split layout; count is a multiple of 4.
using MultiplyAdd = void (*)(const double* x, const double* h, double* sumRe, double* sumIm, int count,
                             int imagOffset) noexcept;

void multiplyAddSse2(const double* x, const double* h, double* sumRe, double* sumIm, int count,
                     int imagOffset) noexcept {
    for (int k = 0; k < count; k += 2) {
        const __m128d xr = _mm_loadu_pd(x + k);
        const __m128d xi = _mm_loadu_pd(x + imagOffset + k);
        const __m128d hr = _mm_loadu_pd(h + k);
        const __m128d hi = _mm_loadu_pd(h + imagOffset + k);
        const __m128d re = _mm_sub_pd(_mm_mul_pd(xr, hr), _mm_mul_pd(xi, hi));
        const __m128d im = _mm_add_pd(_mm_mul_pd(xr, hi), _mm_mul_pd(xi, hr));
        _mm_storeu_pd(sumRe + k, _mm_add_pd(_mm_loadu_pd(sumRe + k), re));
        _mm_storeu_pd(sumIm + k, _mm_add_pd(_mm_loadu_pd(sumIm + k), im));
    }
}

__attribute__((target("avx2,fma"))) void multiplyAddAvx2(const double* x, const double* h, double* sumRe, double* sumIm,
                                                         int count, int imagOffset) noexcept {
    for (int k = 0; k < count; k += 4) {
        const __m256d xr = _mm256_loadu_pd(x + k);
        const __m256d xi = _mm256_loadu_pd(x + imagOffset + k);
        const __m256d hr = _mm256_loadu_pd(h + k);
        const __m256d hi = _mm256_loadu_pd(h + imagOffset + k);
        const __m256d re = _mm256_fnmadd_pd(xi, hi, _mm256_fmadd_pd(xr, hr, _mm256_loadu_pd(sumRe + k)));
        const __m256d im = _mm256_fmadd_pd(xi, hr, _mm256_fmadd_pd(xr, hi, _mm256_loadu_pd(sumIm + k)));
        _mm256_storeu_pd(sumRe + k, re);
        _mm256_storeu_pd(sumIm + k, im);
    }
}

MultiplyAdd chooseMultiplyAdd() noexcept {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return multiplyAddAvx2;
    }
    return multiplyAddSse2;
}

const MultiplyAdd kMultiplyAdd = chooseMultiplyAdd();

std::size_t size(std::int32_t n) noexcept { return static_cast<std::size_t>(n); }

}  // namespace

int PartitionedConvolution::partitionLengthFor(std::int32_t impulseLength) noexcept {
    if (impulseLength <= 1024) {
        return 64;
    }
    if (impulseLength <= 8192) {
        return 128;
    }
    return 256;
}

void PartitionedConvolution::prepare(float sampleRate, std::span<const float> left, std::span<const float> right) {
    clearImpulse();
    configureFilter(shelf, sampleRate, qwxGenfilter::kLowShelf, kShelfHz, kShelfSlope, 0.0f);
    if (left.empty() || left.size() != right.size()) {
        return;
    }
    impulseLength = static_cast<std::int32_t>(left.size());
    partition = partitionLengthFor(impulseLength);
    laterPartitions = impulseLength > partition ? (impulseLength - 1) / partition : 0;
    spectrumStride = 2 * ((partition + 1 + 3) / 4 * 4);
    fft.prepare(2 * partition);
    sumRe.assign(size(spectrumStride / 2), 0.0);
    sumIm.assign(size(spectrumStride / 2), 0.0);
    timeScratch.assign(size(2 * partition), 0.0);
    const std::span<const float> sources[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        impulses[c].assign(sources[c].rbegin(), sources[c].rend());
        flushDenormals(impulseLength, impulses[c].data());
        windows[c].assign(size(2 * partition), 0.0f);
        tails[c].assign(size(partition), 0.0);
        inputSpectra[c].assign(size(laterPartitions * spectrumStride), 0.0);
        prepareSpectra(c);
    }
}

// Each later partition's taps, zero-padded to a window, as a spectrum scaled by 1 / window (exact: a power of two)
// so that the inverse transform needs no scaling.
void PartitionedConvolution::prepareSpectra(int channel) {
    impulseSpectra[channel].assign(size(laterPartitions * spectrumStride), 0.0);
    const float* reversed = impulses[channel].data();
    const double scale = 1.0 / double(2 * partition);
    const int imagOffset = spectrumStride / 2;
    for (int p = 0; p < laterPartitions; ++p) {
        std::fill(timeScratch.begin(), timeScratch.end(), 0.0);
        const int first = (p + 1) * partition;
        const int count = std::min(partition, impulseLength - first);
        for (int m = 0; m < count; ++m) {
            timeScratch[size(m)] = double(reversed[impulseLength - 1 - first - m]) * scale;
        }
        double* spectrum = impulseSpectra[channel].data() + size(p * spectrumStride);
        fft.forward(timeScratch.data(), spectrum, spectrum + imagOffset);
    }
}

void PartitionedConvolution::clearImpulse() noexcept {
    for (int c = 0; c < 2; ++c) {
        impulses[c] = {};
        windows[c] = {};
        impulseSpectra[c] = {};
        inputSpectra[c] = {};
        tails[c] = {};
        filled[c] = 0;
        newestSpectrum[c] = 0;
    }
    impulseLength = 0;
    partition = 0;
    laterPartitions = 0;
    spectrumStride = 0;
}

std::span<const float> PartitionedConvolution::history(int channel) const noexcept {
    if (impulseLength == 0) {
        return {};
    }
    return {windows[channel].data() + partition, size(filled[channel])};
}

// The window's spectrum joins the ring; the sum over the later partitions of their spectrum times the spectrum of
// the window that many partitions back gives, by overlap-save, their output for the next partition. The current
// partition then becomes the previous one.
void PartitionedConvolution::completePartition(int channel) noexcept {
    float* window = windows[channel].data();
    if (laterPartitions > 0) {
        const int imagOffset = spectrumStride / 2;
        for (int t = 0; t < 2 * partition; ++t) {
            timeScratch[size(t)] = double(window[t]);
        }
        int& newest = newestSpectrum[channel];
        newest = newest + 1 == laterPartitions ? 0 : newest + 1;
        const double* inputs = inputSpectra[channel].data();
        double* spectrum = inputSpectra[channel].data() + size(newest * spectrumStride);
        fft.forward(timeScratch.data(), spectrum, spectrum + imagOffset);
        std::fill(sumRe.begin(), sumRe.end(), 0.0);
        std::fill(sumIm.begin(), sumIm.end(), 0.0);
        const double* impulse = impulseSpectra[channel].data();
        int slot = newest;
        for (int p = 0; p < laterPartitions; ++p) {
            kMultiplyAdd(inputs + size(slot * spectrumStride), impulse + size(p * spectrumStride), sumRe.data(),
                         sumIm.data(), imagOffset, imagOffset);
            slot = slot == 0 ? laterPartitions - 1 : slot - 1;
        }
        fft.inverse(sumRe.data(), sumIm.data(), timeScratch.data());
        std::copy(timeScratch.begin() + partition, timeScratch.end(), tails[channel].begin());
    }
    std::copy(window + partition, window + 2 * partition, window);
}

void PartitionedConvolution::processBlock(float** buffers, int frames, int channels) noexcept {
    if (impulseLength == 0) {
        return;
    }
    const int used = channels < 2 ? channels : 2;
    const int headLength = std::min(partition, impulseLength);
    for (int c = 0; c < used; ++c) {
        float* buffer = buffers[c];
        const float* head = impulses[c].data() + (impulseLength - headLength);
        float* window = windows[c].data();
        const double* tail = tails[c].data();
        int f = filled[c];
        for (int i = 0; i < frames; ++i) {
            window[partition + f] = flushDenormal(buffer[i]);
            const double y = dotProduct(window + partition + f + 1 - headLength, head, size(headLength)) + tail[f];
            buffer[i] = shelf.processSample(c, static_cast<float>(y));
            if (++f == partition) {
                completePartition(c);
                f = 0;
            }
        }
        filled[c] = f;
    }
}

}  // namespace tmn
