#pragma once

#include "dsp/foundation/denormals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One recirculating delay element with feedback g, driven either as a comb or as an all-pass section. Built and tuned
// on the GUI thread under the engine lock; the steps run on the audio thread.
class qwxAllpass {
public:
    // Buffers of n + 10 zeroed samples, reads n behind the writes; g 0.5. A negative n counts as 0.
    explicit qwxAllpass(int32_t n);
    virtual ~qwxAllpass() = default;

    // Both reads c samples behind the writes, c clamped to 0..size-1.
    void setDelay(int32_t c) noexcept;
    void setFeedback(float g) noexcept;

    // y := g y[n-L] + x[n-L]
    float processComb(float x) noexcept {
        const float y =
            tmn::flushDenormal(g * output[static_cast<size_t>(outputRead)] + input[static_cast<size_t>(inputRead)]);
        store(x, y);
        return y;
    }
    // y := (1 - g^2)(x[n-L] + g y[n-L]) - g x[n]
    float processAllpass(float x) noexcept {
        const float y = tmn::flushDenormal(
            (g * output[static_cast<size_t>(outputRead)] + input[static_cast<size_t>(inputRead)]) * (1.0f - gSquared) -
            g * x);
        store(x, y);
        return y;
    }

    int32_t size() const noexcept { return elementSize; }
    int32_t delay() const noexcept;
    float feedback() const noexcept { return g; }
    float feedbackSquared() const noexcept { return gSquared; }
    const std::vector<float>& inputBuffer() const noexcept { return input; }
    const std::vector<float>& outputBuffer() const noexcept { return output; }

private:
    void store(float x, float y) noexcept {
        input[static_cast<size_t>(inputWrite)] = tmn::flushDenormal(x);
        output[static_cast<size_t>(outputWrite)] = y;
        inputWrite = advance(inputWrite);
        inputRead = advance(inputRead);
        outputWrite = advance(outputWrite);
        outputRead = advance(outputRead);
    }
    int32_t advance(int32_t at) const noexcept { return at + 1 == elementSize ? 0 : at + 1; }

    std::vector<float> input;   // past inputs, size samples, stored flushed
    int32_t elementSize;        // n + 10
    std::vector<float> output;  // past outputs, size samples
    int32_t inputWrite = 0;     // next input written
    int32_t inputRead;          // input L samples ago
    int32_t outputWrite = 0;    // next output written
    int32_t outputRead;         // output L samples ago
    float g = 0.5f;             // feedback
    float gSquared = 0.25f;     // g^2
};
