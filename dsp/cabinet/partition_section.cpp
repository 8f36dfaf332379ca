#include "dsp/cabinet/partition_section.h"

#include <immintrin.h>

#include <algorithm>

namespace tmn {
namespace {

// The spectra one completed partition sums: the input spectra from the newest back, which lie below it at one stride
// each, against the impulse spectra in partition order; each spectrum holds imagOffset real parts, then as many
// imaginary parts.
struct SpectrumProducts {
    const double* newestInput;  // the newest window's spectrum
    const double* impulses;     // the first partition's spectrum
    int partitions;             // input and impulse spectra summed
    int stride;                 // doubles per spectrum
    int imagOffset;             // bins per spectrum, a multiple of 4
};

using SumProducts = void (*)(const SpectrumProducts& s, double* sumRe, double* sumIm) noexcept;

void sumProductsSse2(const SpectrumProducts& s, double* sumRe, double* sumIm) noexcept {
    std::fill(sumRe, sumRe + s.imagOffset, 0.0);
    std::fill(sumIm, sumIm + s.imagOffset, 0.0);
    const double* x = s.newestInput;
    const double* h = s.impulses;
    for (int p = 0; p < s.partitions; ++p, x -= s.stride, h += s.stride) {
        for (int k = 0; k < s.imagOffset; k += 2) {
            const __m128d xr = _mm_loadu_pd(x + k);
            const __m128d xi = _mm_loadu_pd(x + s.imagOffset + k);
            const __m128d hr = _mm_loadu_pd(h + k);
            const __m128d hi = _mm_loadu_pd(h + s.imagOffset + k);
            const __m128d re = _mm_sub_pd(_mm_mul_pd(xr, hr), _mm_mul_pd(xi, hi));
            const __m128d im = _mm_add_pd(_mm_mul_pd(xr, hi), _mm_mul_pd(xi, hr));
            _mm_storeu_pd(sumRe + k, _mm_add_pd(_mm_loadu_pd(sumRe + k), re));
            _mm_storeu_pd(sumIm + k, _mm_add_pd(_mm_loadu_pd(sumIm + k), im));
        }
    }
}

// The sums of Groups x 4 bins from bin `from`, held in registers over all partitions.
template <int Groups>
__attribute__((target("avx2,fma"))) inline void sumBinGroups(const SpectrumProducts& s, int from, double* sumRe,
                                                             double* sumIm) noexcept {
    __m256d re[Groups];
    __m256d im[Groups];
#pragma GCC unroll 8
    for (int g = 0; g < Groups; ++g) {
        re[g] = _mm256_setzero_pd();
        im[g] = _mm256_setzero_pd();
    }
    const double* x = s.newestInput + from;
    const double* h = s.impulses + from;
    for (int p = 0; p < s.partitions; ++p, x -= s.stride, h += s.stride) {
#pragma GCC unroll 8
        for (int g = 0; g < Groups; ++g) {
            const __m256d xr = _mm256_loadu_pd(x + 4 * g);
            const __m256d xi = _mm256_loadu_pd(x + s.imagOffset + 4 * g);
            const __m256d hr = _mm256_loadu_pd(h + 4 * g);
            const __m256d hi = _mm256_loadu_pd(h + s.imagOffset + 4 * g);
            re[g] = _mm256_fnmadd_pd(xi, hi, _mm256_fmadd_pd(xr, hr, re[g]));
            im[g] = _mm256_fmadd_pd(xi, hr, _mm256_fmadd_pd(xr, hi, im[g]));
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < Groups; ++g) {
        _mm256_storeu_pd(sumRe + from + 4 * g, re[g]);
        _mm256_storeu_pd(sumIm + from + 4 * g, im[g]);
    }
}

__attribute__((target("avx2,fma"))) void sumProductsAvx2(const SpectrumProducts& s, double* sumRe,
                                                         double* sumIm) noexcept {
    int from = 0;
    for (; from + 16 <= s.imagOffset; from += 16) {
        sumBinGroups<4>(s, from, sumRe, sumIm);
    }
    for (; from < s.imagOffset; from += 4) {
        sumBinGroups<1>(s, from, sumRe, sumIm);
    }
}

SumProducts chooseSumProducts() noexcept {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return sumProductsAvx2;
    }
    return sumProductsSse2;
}

const SumProducts kSumProducts = chooseSumProducts();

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
    window.assign(size(2 * partition + kSlack), 0.0);
    tail.assign(size(partition), 0.0);
    inputSpectra.assign(size(2 * partitions * spectrumStride), 0.0);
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
        transform.fft.forwardPermuted(transform.time.data(), spectrum, spectrum + imagOffset);
    }
}

// The window's spectrum joins the ring; the sum over the partitions of their spectrum times the spectrum of the
// window that many partitions back gives, by overlap-save, their output for the next partition. The current
// partition then becomes the previous one.
void PartitionSection::completePartition(PartitionTransform& transform) noexcept {
    filled = 0;
    if (partitions > 0) {
        const int imagOffset = spectrumStride / 2;
        newest = newest + 1 == partitions ? 0 : newest + 1;
        double* spectrum = inputSpectra.data() + size((newest + partitions) * spectrumStride);
        transform.fft.forwardPermuted(window.data(), spectrum, spectrum + imagOffset);
        std::copy(spectrum, spectrum + spectrumStride, inputSpectra.data() + size(newest * spectrumStride));
        const SpectrumProducts products{spectrum, impulseSpectra.data(), partitions, spectrumStride, imagOffset};
        kSumProducts(products, transform.sumRe.data(), transform.sumIm.data());
        transform.fft.inversePermuted(transform.sumRe.data(), transform.sumIm.data(), transform.time.data());
        std::copy(transform.time.begin() + partition, transform.time.end(), tail.begin());
    }
    std::copy(window.begin() + partition, window.begin() + 2 * partition, window.begin());
}

}  // namespace tmn
