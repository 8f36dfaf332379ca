#pragma once

#include <cstdint>
#include <vector>

// The Hann window the spectrum and pitch analysers apply before their Fourier transform. create and release
// allocate and free (GUI thread, or an analyser's prepare); apply runs on the analyser's thread (the audio thread
// for the tuners) and never allocates.
class AnalysisWindow {
public:
    // Fills window[j] = 0.5 - 0.5 cos(2 pi j / (count - 1)) (computed in double), the inverse (1 where the window
    // is 0) and the gain count / sum. A count of 1 gives window 1, a count of 0 or less an empty window;
    // the gain is 1 whenever the window sums to 0 or is empty.
    void create(std::int32_t count);

    // destination[i] = window[i] x source[i]; source and destination may be the same array.
    void apply(const float* source, float* destination) const noexcept;

    // Frees both arrays; the window is empty afterwards.
    void release() noexcept;

    // Read-only accessors.
    const float* window() const noexcept { return values.data(); }
    const float* inverse() const noexcept { return inverses.data(); }
    float gain() const noexcept { return gainValue; }
    std::int32_t count() const noexcept { return size; }
    std::int32_t type() const noexcept { return windowType; }

    // The one window type.
    static constexpr std::int32_t kHann = 1;

private:
    std::vector<float> values;        // window
    std::vector<float> inverses;      // 1 / window, or 1 where the window is 0
    float gainValue = 1.0f;           // count / sum of the window values
    std::int32_t size = 0;            // count
    std::int32_t windowType = kHann;  // type
};
