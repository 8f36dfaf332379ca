#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/foundation/lut_transfer_function.h"

// A curve sampled into N floats over [xMin, xMax) and read with linear interpolation inside the range and linear
// extrapolation outside it. N is 128, 1024, 2048, 4096 (two rows, for two supply states) or 8192; the operations
// each size offers follow its users. The first build of a row allocates it (construction or preparation); later builds
// write into it without allocating, so a handler may rebuild on a MIDI-mapped set. Building and scaling run under the
// engine lock on the GUI thread or in a mapped set; smoothing allocates a scratch row and runs on the GUI thread;
// lookups run on the audio thread, never allocate and require a built table.
template <int N>
class qwxAutoLut {
    static_assert(N == 128 || N == 1024 || N == 2048 || N == 4096 || N == 8192, "unsupported table size");

public:
    static constexpr int kSize = N;
    static constexpr int kRows = N == 4096 ? 2 : 1;
    // A curve value above this is never stored: the row continues on a straight line instead.
    static constexpr float kSaturation = 190000.0f;

    qwxAutoLut() = default;
    virtual ~qwxAutoLut() { freeTables(); }
    qwxAutoLut(const qwxAutoLut&) = delete;
    qwxAutoLut& operator=(const qwxAutoLut&) = delete;

    // Builds one row of the two-row table. Row 0 also becomes what row-1 lookups read until row 1 is built.
    void build(int row, float xMin, float xMax, const qwxLutTransferFunction& source) requires(N == 4096) {
        buildRow(row, xMin, xMax, source);
    }

    void build(float xMin, float xMax, const qwxLutTransferFunction& source) requires(N == 2048) {
        buildRow(0, xMin, xMax, source);
    }

    // When normalise is set, the row is scaled to end at 10 afterwards.
    void build(float xMin, float xMax, const qwxLutTransferFunction& source, bool normalise) requires(N == 8192) {
        buildRow(0, xMin, xMax, source);
        if (normalise) {
            const float factor = 10.0f / current[0][N - 1];
            scale(std::isfinite(factor) ? factor : 1.0f);
        }
    }

    // Builds over the fixed range [0, 6.283185) with the stored step constants.
    void build(const qwxLutTransferFunction& source) requires(N == 1024 || N == 128) {
        constexpr float kStep = N == 1024 ? 0.006135923f : 0.049087383f;
        constexpr float kInverseStep = N == 1024 ? 162.97467f : 20.371834f;
        allocateRow(0);
        lowerBound = 0.0f;
        upperBound = 6.283185f;
        stepSize = kStep;
        inverseStepSize = kInverseStep;
        upper = 0.0f;
        lower = 0.0f;
        sampleCurve(0, source);
        spreadRange();
    }

    // Interpolated value of a row; outside the range the row continues with the end slopes. NaN gives NaN.
    float lookup(float x, int row) const noexcept requires(N == 4096) { return lookupIn(current[row != 0 ? 1 : 0], x); }

    float lookup(float x) const noexcept requires(N != 4096) { return lookupIn(current[0], x); }

    // Four lookups at once: lanes 0 and 1 in row 0, lanes 2 and 3 in row 1, each lane the value lookup gives, to
    // the bit. Inside the range the four lanes interpolate together and only the entries are read one by one.
    __m128 lookupRowPairs(__m128 x) const noexcept requires(N == 4096) {
        return lookupLanes<4>(x, current[0], current[1]);
    }
    // Lanes 0 and 1 in one row, each the value lookup gives, to the bit; lanes 2 and 3 answer 0.
    __m128 lookupPair(__m128 x, int row) const noexcept requires(N == 4096) {
        const float* entries = current[row != 0 ? 1 : 0];
        return lookupLanes<2>(x, entries, entries);
    }
    __m128 lookupPair(__m128 x) const noexcept requires(N != 4096) { return lookupLanes<2>(x, current[0], current[0]); }

    // Multiplies the row by the factor unless it is exactly 1, then sets both end slopes from that row.
    void scale(int row, float factor) noexcept requires(N == 4096) { scaleRow(row != 0 ? 1 : 0, factor); }

    void scale(float factor) noexcept requires(N == 2048 || N == 8192) { scaleRow(0, factor); }

    // The input at which the row first reaches y; 0 when the row does not rise from its first to its last entry or
    // never reaches y. The fractional index is i - d with d the entry's excess over y, not divided by the entries'
    // difference.
    float inverse(int row, float y) const noexcept requires(N == 4096) {
        const float* entries = current[row != 0 ? 1 : 0];
        if (entries == nullptr || !(entries[N - 1] > entries[0])) {
            return 0.0f;
        }
        for (int i = 1; i < N; ++i) {
            if (y <= entries[i]) {
                const float d = entries[i] - y;
                const float index = (1.0f - d) * float(i) + d * float(i - 1);
                return index / inverseStepSize + lowerBound;
            }
        }
        return 0.0f;
    }

    // Moving average over up to 21 entries (narrower near the start and cut at the end), a straight last ten
    // entries, then the end slopes from the result.
    void smooth() requires(N == 8192) {
        constexpr int kHalfWidth = 10;
        if (!isBuilt()) {
            return;
        }
        std::vector<float> smoothed(N);
        const float* entries = rows[0].get();
        for (int i = 0; i < N; ++i) {
            const int h = i < kHalfWidth ? i : kHalfWidth;
            const int last = i + h < N ? i + h : N - 1;
            double sum = 0.0;
            for (int j = i - h; j <= last; ++j) {
                sum += entries[j];
            }
            smoothed[i] = static_cast<float>(sum / (last - (i - h) + 1));
        }
        const float d = smoothed[N - 11] - smoothed[N - 12];
        for (int k = N - 10; k < N; ++k) {
            smoothed[k] = smoothed[k - 1] + d;
        }
        std::copy(smoothed.begin(), smoothed.end(), rows[0].get());
        scale(1.0f);
    }

    // Exchanges rows, range and end slopes with another table of the same size: constant time, no allocation. A
    // table built outside the engine lock is moved in under it this way.
    void swap(qwxAutoLut& other) noexcept {
        for (int r = 0; r < 2; ++r) {
            rows[r].swap(other.rows[r]);
            std::swap(current[r], other.current[r]);
        }
        std::swap(upper, other.upper);
        std::swap(lower, other.lower);
        std::swap(stepSize, other.stepSize);
        std::swap(inverseStepSize, other.inverseStepSize);
        std::swap(lowerBound, other.lowerBound);
        std::swap(upperBound, other.upperBound);
        std::swap(rangeLanes, other.rangeLanes);
    }

    // Frees both rows; the table is empty afterwards.
    void freeTables() noexcept {
        for (int r = 0; r < 2; ++r) {
            rows[r].reset();
            current[r] = nullptr;
        }
    }

    // Read-only accessors. entries() is null for a row never built (row 1 reads row 0 until it is built).
    bool isBuilt() const noexcept { return current[0] != nullptr; }
    const float* entries(int row = 0) const noexcept { return current[row != 0 ? 1 : 0]; }
    // Writable entries, for owners that convert a row after building it (then scale by 1 to set the end slopes).
    float* entries(int row = 0) noexcept { return current[row != 0 ? 1 : 0]; }
    float upperSlope() const noexcept { return upper; }
    float lowerSlope() const noexcept { return lower; }
    float step() const noexcept { return stepSize; }
    float inverseStep() const noexcept { return inverseStepSize; }
    float xMin() const noexcept { return lowerBound; }
    float xMax() const noexcept { return upperBound; }

    // Writable entries of a built row, for owners that reshape a row after building it; they call scale(row, 1)
    // afterwards so that the end slopes follow the new entries.
    float* mutableEntries(int row) noexcept requires(N == 4096) { return current[row != 0 ? 1 : 0]; }

private:
    // Only the first build of a row allocates; later builds write into it.
    void allocateRow(int row) {
        if (!rows[row]) {
            rows[row].reset(new float[N]);
        }
        if (row == 0) {
            current[0] = rows[0].get();
            current[1] = rows[0].get();
        } else {
            current[1] = rows[1].get();
        }
    }

    void buildRow(int row, float xMin, float xMax, const qwxLutTransferFunction& source) {
        row = row != 0 ? 1 : 0;
        allocateRow(row);
        lowerBound = xMin;
        upperBound = xMax;
        upper = 0.0f;
        lower = 0.0f;
        const float width = xMax - xMin;
        stepSize = width * (1.0f / float(N));
        inverseStepSize = 1.0f / stepSize;
        if (!(width > 0.0f) || !std::isfinite(width) || !std::isfinite(inverseStepSize)) {
            fillConstant(row, source.transfer(xMin));
        } else {
            sampleCurve(row, source);
        }
        spreadRange();
    }

    // The range's start and inverse step in every lane, after every change of either.
    void spreadRange() noexcept {
        for (int lane = 0; lane < 4; ++lane) {
            rangeLanes.lowerBound[lane] = lowerBound;
            rangeLanes.inverseStep[lane] = inverseStepSize;
        }
    }

    // A range that is empty, reversed or not finite: every lookup returns the curve at xMin.
    void fillConstant(int row, float value) noexcept {
        stepSize = 1.0f;
        inverseStepSize = 1.0f;
        const float entry = value > kSaturation ? kSaturation : value;
        std::fill(rows[row].get(), rows[row].get() + N, entry);
    }

    // Entry i holds the curve at xMin + i steps, accumulated in single precision. From the first value above the
    // saturation limit on, the row continues with the last difference (a curve saturated at xMin stays at the limit).
    void sampleCurve(int row, const qwxLutTransferFunction& source) {
        float* entries = rows[row].get();
        float x = lowerBound;
        bool saturated = false;
        for (int i = 0; i < N; ++i) {
            if (!saturated) {
                const float v = source.transfer(x);
                if (v > kSaturation) {
                    saturated = true;
                    if (i == 0) {
                        entries[0] = kSaturation;
                    }
                } else {
                    entries[i] = v;
                    if (i > 0) {
                        upper = entries[i] - entries[i - 1];
                    }
                }
            }
            if (saturated && i > 0) {
                entries[i] = entries[i - 1] + upper;
            }
            x = x + stepSize;
        }
    }

    void scaleRow(int row, float factor) noexcept {
        float* entries = current[row];
        if (entries == nullptr) {
            return;
        }
        if (factor != 1.0f) {
            for (int i = 0; i < N; ++i) {
                entries[i] *= factor;
            }
        }
        upper = entries[N - 1] - entries[N - 2];
        lower = entries[1] - entries[0];
    }

    static constexpr float kLastIndex = float(N - 1);

    float lookupIn(const float* entries, float x) const noexcept {
        const float u = (x - lowerBound) * inverseStepSize;
        if (!(u >= 0.0f)) {
            return entries[0] + u * lower;
        }
        if (u >= kLastIndex) {
            return entries[N - 1] + (u - kLastIndex) * upper;
        }
        const int i = static_cast<int>(u);
        const float t = u - float(i);
        return (1.0f - t) * entries[i] + t * entries[i + 1];
    }

    // lookupIn on the first Lanes lanes (2 or 4; with 2, lanes 2 and 3 answer 0), lanes 0 and 1 in first and lanes 2
    // and 3 in second. When every lane's index is inside the range (u in [0, N - 1), so NaN is not), the lanes run
    // lookupIn's interpolation together and only the entries are read one by one; otherwise each lane runs lookupIn.
    template <int Lanes>
    __m128 lookupLanes(__m128 x, const float* first, const float* second) const noexcept {
        static_assert(Lanes == 2 || Lanes == 4, "two or four lanes");
        constexpr int kAllInside = (1 << Lanes) - 1;
        __m128 u = _mm_mul_ps(_mm_sub_ps(x, _mm_load_ps(rangeLanes.lowerBound)), _mm_load_ps(rangeLanes.inverseStep));
        if constexpr (Lanes == 2) {
            u = _mm_movelh_ps(u, _mm_setzero_ps());
        }
        const __m128 inside = _mm_and_ps(_mm_cmpge_ps(u, _mm_setzero_ps()), _mm_cmplt_ps(u, _mm_set1_ps(kLastIndex)));
        if ((_mm_movemask_ps(inside) & kAllInside) != kAllInside) [[unlikely]] {
            return lookupEachLane<Lanes>(x, first, second);
        }
        const __m128i i = _mm_cvttps_epi32(u);
        const __m128 t = _mm_sub_ps(u, _mm_cvtepi32_ps(i));
        const std::uint64_t low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(i));
        const float* e0 = first + static_cast<std::uint32_t>(low);
        const float* e1 = first + (low >> 32);
        __m128 below;
        __m128 above;
        if constexpr (Lanes == 2) {
            below = _mm_setr_ps(e0[0], e1[0], 0.0f, 0.0f);
            above = _mm_setr_ps(e0[1], e1[1], 0.0f, 0.0f);
        } else {
            const std::uint64_t high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(i, i)));
            const float* e2 = second + static_cast<std::uint32_t>(high);
            const float* e3 = second + (high >> 32);
            below = _mm_setr_ps(e0[0], e1[0], e2[0], e3[0]);
            above = _mm_setr_ps(e0[1], e1[1], e2[1], e3[1]);
        }
        return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), t), below), _mm_mul_ps(t, above));
    }

    template <int Lanes>
    __m128 lookupEachLane(__m128 x, const float* first, const float* second) const noexcept {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, x);
        if constexpr (Lanes == 2) {
            return _mm_setr_ps(lookupIn(first, lanes[0]), lookupIn(first, lanes[1]), 0.0f, 0.0f);
        } else {
            return _mm_setr_ps(lookupIn(first, lanes[0]), lookupIn(first, lanes[1]), lookupIn(second, lanes[2]),
                               lookupIn(second, lanes[3]));
        }
    }

    std::unique_ptr<float[]> rows[2];  // owned row storage, null until built
    float* current[2] = {};            // what lookups read per row; row 1 reads row 0 until row 1 is built
    float upper = 0.0f;                // added per index step beyond the last entry (shared by both rows)
    float lower = 0.0f;                // added per index step below the first entry (shared by both rows)
    float stepSize = 0.0f;             // (xMax - xMin) / N
    float inverseStepSize = 0.0f;      // 1 / step
    float lowerBound = 0.0f;           // xMin
    float upperBound = 0.0f;           // xMax
    // xMin and the inverse step in every lane, for the lane lookups.
    struct alignas(16) RangeLanes {
        float lowerBound[4];
        float inverseStep[4];
    } rangeLanes = {};
};
