#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Peak of |x| over the last N samples, at amortised constant cost per sample: a monotonic queue of (position, value)
// pairs whose values fall from front to back, held in a fixed ring of N entries. resize() runs on the GUI thread under
// the engine lock; processSample() on the audio thread.
class qwxMovingMaximum {
public:
    qwxMovingMaximum() noexcept = default;
    virtual ~qwxMovingMaximum() = default;

    // A window of N samples, all zero; N of 0 or less leaves no window.
    void resize(int32_t n);
    // The window back to all zero, without allocating.
    void clear() noexcept;
    // The maximum of |x| over the window including x; a NaN counts as 0. Without a window it returns |x|.
    float processSample(float x) noexcept;

    int32_t length() const noexcept { return n; }
    float maximum() const noexcept { return max; }

private:
    struct Candidate {
        int32_t position;  // window position the value was written at
        float value;       // |x|, larger than every later candidate's value
    };

    std::vector<Candidate> ring;  // the queue's storage, N entries
    int32_t n = 0;                // window length in samples; 0 without a window
    int32_t position = 0;         // window position of the next sample
    int32_t head = 0;             // ring index of the oldest candidate
    int32_t count = 0;            // candidates in the queue
    float max = 0.0f;             // current maximum
};
