/*
 * Builds tube stages from a type's default record and feeds them repeatable noise, so tube tests
 * can compare outputs exactly between runs. tubeDefaults fills a record with qwxTube's defaults
 * for a type, and preparedTube prepares a heap-allocated stage from it at a rate. runTubeStep
 * dispatches to one of the six per-sample steps named by TubeStep, so a test can loop over
 * kAllTubeSteps with one input, blend and channel.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/valve/tube.h"

namespace tmn::test {

inline TubeParameters tubeDefaults(int32_t type) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, type);
    return record;
}

inline std::unique_ptr<qwxTube> preparedTube(const TubeParameters& record, float rate = 44100.0f) {
    auto stage = std::make_unique<qwxTube>();
    stage->prepare(rate, &record);
    return stage;
}

// Deterministic white noise in [-amplitude, amplitude].
inline std::vector<float> tubeNoise(int count, float amplitude, uint32_t seed = 12345u) {
    std::vector<float> out(count);
    uint32_t state = seed;
    for (float& v : out) {
        // A 32-bit linear congruential step that wraps modulo 2^32. The top 24 bits divided by
        // 2^23 lie in [0, 2), so subtracting 1 maps to [-1, 1). A shifted state of 0 gives
        // -amplitude and 16777215 gives about 0.99999988 times amplitude, so +amplitude itself is
        // never reached.
        state = state * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

// The six per-sample steps, each as it is called for one input sample on channel c with row blend w.
enum class TubeStep { Triode, TriodeSag, SingleEnded, ScreenSag, PushPull, Oversampled };

inline constexpr TubeStep kAllTubeSteps[] = {TubeStep::Triode,    TubeStep::TriodeSag, TubeStep::SingleEnded,
                                             TubeStep::ScreenSag, TubeStep::PushPull,  TubeStep::Oversampled};

inline const char* tubeStepName(TubeStep step) {
    switch (step) {
    case TubeStep::Triode:
        return "processTriode";
    case TubeStep::TriodeSag:
        return "processTriodeSag";
    case TubeStep::SingleEnded:
        return "processSingleEnded";
    case TubeStep::ScreenSag:
        return "processScreenSag";
    case TubeStep::PushPull:
        return "processPushPull";
    case TubeStep::Oversampled:
        return "processOversampled";
    }
    return "";
}

inline float runTubeStep(qwxTube& stage, TubeStep step, float x, float w, int c) noexcept {
    switch (step) {
    case TubeStep::Triode:
        return stage.processTriode(x, c);
    case TubeStep::TriodeSag:
        return stage.processTriodeSag(x, w, c);
    case TubeStep::SingleEnded:
        return stage.processSingleEnded(x, w, c);
    case TubeStep::ScreenSag:
        return stage.processScreenSag(x, w, c);
    case TubeStep::PushPull:
        // The second push-pull side gets the inverted input, so the two halves are driven in
        // antiphase.
        return stage.processPushPull(x, -x, w, c);
    case TubeStep::Oversampled:
        return stage.processOversampled(c, x, w);
    }
    return 0.0f;
}

}  // namespace tmn::test
