#pragma once

#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"

namespace tmn {

// The output stage of an amplifier module: the push-pull step when the prepared stage's configuration is push-pull,
// else the single-ended step. prepare runs on the GUI thread inside the module's preparation, process on the audio
// thread.
class OutputStage {
public:
    // Takes the choice from the prepared stage; the stage outlives this object.
    void prepare(qwxTube& preparedStage) noexcept {
        stage = &preparedStage;
        pushPull = preparedStage.configuration() == kTubeConfigPushPull;
    }

    // One sample of channel c: phase a and b at the row blend w; b is ignored by the single-ended step.
    float process(float a, float b, float w, int c) noexcept {
        return pushPull ? stage->processPushPull(a, b, w, c) : stage->processSingleEnded(a, w, c);
    }

    // The same for channels 0 and 1 at once, on lanes 0 and 1 of a, b and w.
    __m128 processStereo(__m128 a, __m128 b, __m128 w) noexcept {
        return pushPull ? stage->processStereoPushPull(a, b, w) : stage->processStereoSingleEnded(a, w);
    }

    bool isPushPull() const noexcept { return pushPull; }

private:
    qwxTube* stage = nullptr;  // the module's output valve stage
    bool pushPull = false;     // its configuration word was push-pull at preparation
};

}  // namespace tmn
