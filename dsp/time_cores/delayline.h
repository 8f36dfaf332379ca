#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A float ring buffer with an integer delay. resize() and setDelay() run on the GUI thread under the engine lock
// (or in the owner's prepare step); process() and readRecent() on the audio thread.
class qwxDelayline {
public:
    qwxDelayline() noexcept = default;
    explicit qwxDelayline(int32_t size);
    virtual ~qwxDelayline() = default;

    // Size := |size|; allocates max(size, 4) zeroed floats; both positions 0 (a delay of size samples).
    void resize(int32_t size);
    // A delay of d samples, clamped to 1..size (0 means 1); does nothing while the size is 0.
    void setDelay(int32_t d) noexcept;
    // The input of delay samples ago; x itself while the size is 0.
    float process(float x) noexcept
    {
        if (lineSize <= 0)
            return x;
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
