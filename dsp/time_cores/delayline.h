#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A float ring buffer with an integer delay and a reserved capacity. reserve() and a resize that may reallocate run in
// the owner's prepare step or on the GUI thread under the engine lock; a resize within the capacity and setDelay() may
// also run on the audio thread (a MIDI-mapped set in the plug-in); process() and readRecent() on the audio thread.
class qwxDelayline {
public:
    qwxDelayline() noexcept = default;
    explicit qwxDelayline(int32_t size);
    virtual ~qwxDelayline() = default;

    enum class Resized {
        InPlace,      // within the capacity: nothing allocated
        Reallocated,  // beyond the capacity: the capacity grew
        Clamped,      // beyond the capacity and not allowed to reallocate: the size is the capacity
    };

    // Capacity for n samples (at least 4), allocated now; the contents and the size stay. Preparation or GUI thread.
    void reserve(int32_t n);
    // Size := |size|; max(size, 4) zeroed floats; both positions 0 (a delay of size samples). Within the capacity
    // nothing is allocated; beyond it the line reallocates. Preparation or GUI thread.
    void resize(int32_t size);
    // The same, but beyond the capacity it reallocates only when mayReallocate, and otherwise clamps the size to the
    // capacity without allocating. The owner passes whether it runs on the GUI thread and logs a clamp.
    Resized resize(int32_t size, bool mayReallocate);
    // Floats the line holds without allocating.
    int32_t capacity() const noexcept { return static_cast<int32_t>(buffer.capacity()); }
    // Zeroes the held samples; size, delay and capacity stay. Preparation or GUI thread.
    void clear() noexcept;
    // A delay of d samples, clamped to 1..size (0 means 1); does nothing while the size is 0.
    void setDelay(int32_t d) noexcept;
    // The input of delay samples ago; x itself while the size is 0.
    float process(float x) noexcept {
        if (lineSize <= 0) return x;
        const float y = buffer[static_cast<size_t>(read)];
        buffer[static_cast<size_t>(write)] = x;
        read = read + 1 == lineSize ? 0 : read + 1;
        write = write + 1 == lineSize ? 0 : write + 1;
        return y;
    }
    // Copies up to count values backwards from the read position; count becomes the number copied.
    bool readRecent(float* out, int32_t& count) const noexcept;

    int32_t size() const noexcept { return lineSize; }
    int32_t readPosition() const noexcept { return read; }
    int32_t writePosition() const noexcept { return write; }
    const std::vector<float>& contents() const noexcept { return buffer; }

private:
    int32_t lineSize = 0;       // samples; the wrap point of both positions
    int32_t read = 0;           // next position read
    int32_t write = 0;          // next position written
    std::vector<float> buffer;  // max(size, 4) samples
};
