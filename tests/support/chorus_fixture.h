#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/time_cores/chorus.h"

// The chorus core's settings of the time-core tests and benchmarks: 1 Hz, depth 2, feedback 3, 5 ms delay of at most
// 20 ms, stereo phase 5, full mix, colour 5 through a peak, a low pass and a high pass, and the first tone stack model
// at its middle.
namespace tmn::test {

inline ChorusSettings referenceChorusSettings() {
    ChorusSettings s;
    qwxChorus::initSettings(&s);
    s.rate = 1.0f;
    s.depth = 2.0f;
    s.feedback = 3.0f;
    s.delay = 5.0f;
    s.maximumDelay = 20.0f;
    s.stereoPhase = 5.0f;
    s.mix = 100.0f;
    s.colour = 5.0f;
    s.colourFilters[0] = GenfilterSettings{800.0f, 4.0f, 1.0f, 0.0f, 1, {}};
    s.colourFilters[1] = GenfilterSettings{5000.0f, 0.0f, 0.7f, 0.0f, 4, {}};
    s.colourFilters[2] = GenfilterSettings{100.0f, 0.0f, 0.7f, 0.0f, 5, {}};
    int32_t id = 0;
    std::string_view name;
    qwxTonestack::getModel(0, id, name);
    s.toneStack.bass = 5.0f;
    s.toneStack.middle = 5.0f;
    s.toneStack.treble = 5.0f;
    s.toneStack.model = id;
    return s;
}

// A chorus core prepared from the settings at the rate; second chooses the second channel's oscillator phase.
inline std::unique_ptr<qwxChorus> preparedChorus(const ChorusSettings& settings, float rate, bool second) {
    auto chorus = std::make_unique<qwxChorus>();
    chorus->prepare(&settings, rate, second);
    return chorus;
}

}  // namespace tmn::test
