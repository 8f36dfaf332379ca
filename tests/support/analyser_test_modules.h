#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "tests/support/test_modules.h"

namespace tmn::test {

// Delays both channels by a fixed number of samples (a ring per channel, allocated at construction) and records its
// calls.
class DelayModule : public RecordingModule {
public:
    DelayModule(tmn::ModuleHost* engine, int delaySamples);

protected:
    void transform(float** channels, int frames, int channelCount) noexcept override;

private:
    std::array<std::vector<float>, 2> rings;  // per channel: the last delaySamples inputs
    int position = 0;                         // next ring slot, the oldest input
};

// The memoryless curve y = x + a x^2 + b x^3 on both channels; records its calls.
class PolynomialModule : public RecordingModule {
public:
    PolynomialModule(tmn::ModuleHost* engine, float a, float b) : RecordingModule(engine, 2), a(a), b(b) {}

protected:
    void transform(float** channels, int frames, int channelCount) noexcept override;

private:
    float a;  // weight of x^2
    float b;  // weight of x^3
};

}  // namespace tmn::test
