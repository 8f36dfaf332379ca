#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "platform/decibels.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

// A stomp box alone in a test engine's chain, prepared at the rate. Test thread only.
template <class Module>
class PreparedPedal {
public:
    explicit PreparedPedal(float rate = 44100.0f) : sampleRate(rate) {
        module = new Module(&engine);
        engine.insertModule(module);
        prepareAt(engine, *module, rate);
    }
    Module& operator*() { return *module; }
    Module* operator->() { return module; }

    // Renders the signal in blocks of 64 frames.
    std::vector<float> render(std::span<const float> input) { return renderModuleMono(*module, input, 64); }

    // Level in dB of a sine of the amplitude at the frequency after a warm-up of half a second.
    double responseDb(float frequency, float amplitude) {
        const int warm = static_cast<int>(sampleRate / 2.0f);
        const std::vector<float> out = render(sine(frequency, sampleRate, 2 * warm, amplitude));
        const std::span<const float> settled(out.data() + warm, static_cast<std::size_t>(warm));
        return 20.0 * std::log10(measureToneWindowed(settled, frequency, sampleRate).magnitude / amplitude);
    }

    // THD of a sine of the amplitude at the frequency after a warm-up of half a second.
    double distortion(float frequency, float amplitude) {
        const int warm = static_cast<int>(sampleRate / 2.0f);
        const std::vector<float> out = render(sine(frequency, sampleRate, 2 * warm, amplitude));
        const std::span<const float> settled(out.data() + warm, static_cast<std::size_t>(warm));
        return totalHarmonicDistortion(settled, frequency, sampleRate, 9);
    }

    TestEngine engine;
    float sampleRate;
    Module* module = nullptr;
};

}  // namespace tmn::test
