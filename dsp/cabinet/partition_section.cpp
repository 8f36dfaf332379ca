#include "dsp/cabinet/partition_section.h"

#include <immintrin.h>

#include <algorithm>

namespace tmn {
namespace {

// sum += x * h over count complex bins in split layout (imaginary parts imagOffset after the real ones); count is a
// multiple of 4.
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

int paddedBins(int partitionLength) noexcept { return (partitionLength + 1 + 3) / 4 * 4; }

}  // namespace

void PartitionTransform::prepare(int partitionLength) {
    fft.prepare(2 * partitionLength);
    sumRe.assign(size(paddedBins(partitionLength)), 0.0);
    sumIm.assign(size(paddedBins(partitionLength)), 0.0);
    time.assign(size(2 * partitionLength), 0.0);
}

void PartitionSection::prepare(std::span<const float> impulse, int partitionLength, int end,
                               PartitionTransform& transform) {
    partition = partitionLength;
    partitions = end > partition ? (end - 1) / partition : 0;
    spectrumStride = 2 * paddedBins(partition);
    filled = 0;
    newest = 0;
    window.assign(size(2 * partition), 0.0f);
    tail.assign(size(partition), 0.0);
    inputSpectra.assign(size(partitions * spectrumStride), 0.0);
    impulseSpectra.assign(size(partitions * spectrumStride), 0.0);
    // The scale 1 / 2B is a power of two, so exact; the inverse transform then needs none.
    const double scale = 1.0 / double(2 * partition);
    const int imagOffset = spectrumStride / 2;
    for (int p = 0; p < partitions; ++p) {
        std::fill(transform.time.begin(), transform.time.end(), 0.0);
        const int first = (p + 1) * partition;
        const int count = std::min(partition, end - first);
        for (int m = 0; m < count; ++m) {
            transform.time[size(m)] = double(impulse[size(first + m)]) * scale;
        }
        double* spectrum = impulseSpectra.data() + size(p * spectrumStride);
        transform.fft.forward(transform.time.data(), spectrum, spectrum + imagOffset);
    }
}

// The window's spectrum joins the ring; the sum over the partitions of their spectrum times the spectrum of the
// window that many partitions back gives, by overlap-save, their output for the next partition. The current
// partition then becomes the previous one.
void PartitionSection::completePartition(PartitionTransform& transform) noexcept {
    filled = 0;
    if (partitions > 0) {
        const int imagOffset = spectrumStride / 2;
        for (int t = 0; t < 2 * partition; ++t) {
            transform.time[size(t)] = double(window[size(t)]);
        }
        newest = newest + 1 == partitions ? 0 : newest + 1;
        double* spectrum = inputSpectra.data() + size(newest * spectrumStride);
        transform.fft.forward(transform.time.data(), spectrum, spectrum + imagOffset);
        std::fill(transform.sumRe.begin(), transform.sumRe.end(), 0.0);
        std::fill(transform.sumIm.begin(), transform.sumIm.end(), 0.0);
        int slot = newest;
        for (int p = 0; p < partitions; ++p) {
            kMultiplyAdd(inputSpectra.data() + size(slot * spectrumStride),
                         impulseSpectra.data() + size(p * spectrumStride), transform.sumRe.data(),
                         transform.sumIm.data(), imagOffset, imagOffset);
            slot = slot == 0 ? partitions - 1 : slot - 1;
        }
        transform.fft.inverse(transform.sumRe.data(), transform.sumIm.data(), transform.time.data());
        std::copy(transform.time.begin() + partition, transform.time.end(), tail.begin());
    }
    std::copy(window.begin() + partition, window.end(), window.begin());
}

}  // namespace tmn
