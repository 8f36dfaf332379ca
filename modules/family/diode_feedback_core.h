#pragma once

#include <cmath>

#include "dsp/amp_blocks/diode.h"
#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"

namespace tmn {

// The clipper's levels for one block: the headroom gain, its inverse and the feedback gain.
struct ClipperLevels {
    float gain = 1.0f;      // applied after the diode table
    float inverse = 1.0f;   // applied before it; 1 where the gain is 0
    float feedback = 0.0f;  // scales the previous clipper output fed back to the second stage
};

// The preamp core of a valve stage with a plain gain divider, a second stage whose input takes back the previous
// clipper output, a bright gain pot, a symmetric diode clipper inside a headroom gain pair, an oversampled stage and
// the tone stack. It owns the pots, the diode, the tone stack and the fed-back samples; the valve stages are the
// module's, passed by reference, and the stage steps are parameters. prepare and the pot setters run under
// engineLock (GUI thread, or a MIDI-mapped set on the host's audio thread); process runs on the audio thread.
class DiodeFeedbackCore {
public:
    // The gain pots' position for a knob: (0.99 x knob + 0.1) x 0.1, 0.01 at knob 0.
    static float knobPosition(float knob) noexcept { return (0.99f * knob + 0.1f) * 0.1f; }

    // Prepares the tone stack from its record and builds the diode (threshold 1.6, curve factor 25, type 11).
    void prepareBlocks(float rate, const TonestackSettings& toneRecord);
    // Sets both pots up at the rate (1 Mohm, 220 pF, tapered, no load, high-pass form); the module re-sends the
    // knobs afterwards, and their positions win.
    void setUpPots(float rate);
    // Clears the fed-back samples.
    void resetFeedback() noexcept;

    // The clipper on w: table at |w x inverse| with its sign, times the gain. A non-finite argument counts as 0.
    float clip(float w, const ClipperLevels& levels) const noexcept {
        float d = w * levels.inverse;
        if (!std::isfinite(d)) {
            d = 0.0f;
        }
        return levels.gain * diode.clipPositiveAtZero(d);
    }

    // The path from the scaled input to the tone stack's output for channel c.
    template <class StageStep, class OversampledStep>
    float process(qwxTube& stage1, qwxTube& stage2, qwxTube& stage3, float x, int c, const ClipperLevels& levels,
                  StageStep stage, OversampledStep oversampled) noexcept {
        const float b = gainI.plainDivider(stage(stage1, x, c)) + kFeedbackScale * levels.feedback * previous[c];
        const float w = gainII.highPassMix(c, stage(stage2, b, c));
        const float y = clip(w, levels);
        previous[c] = y;
        return tonestack.processSample(c, oversampled(stage3, y, c));
    }

    // process for channels 0 and 1 at once, on lanes 0 and 1, with stage steps that take and answer lanes: each lane
    // does exactly the arithmetic of its channel's step, so the results are the same to the bit.
    template <class StageStep, class OversampledStep>
    __m128 processStereo(qwxTube& stage1, qwxTube& stage2, qwxTube& stage3, __m128 x, const ClipperLevels& levels,
                         StageStep stage, OversampledStep oversampled) noexcept {
        using tube_lanes::lane1;
        using tube_lanes::pair;
        const __m128 fedBack = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(kFeedbackScale), _mm_set1_ps(levels.feedback)),
                                          pair(previous[0], previous[1]));
        const __m128 b = _mm_add_ps(gainI.stereoPlainDivider(stage(stage1, x)), fedBack);
        const __m128 w = gainII.stereoHighPassMix(stage(stage2, b));
        previous[0] = clip(_mm_cvtss_f32(w), levels);
        previous[1] = clip(lane1(w), levels);
        return tonestack.processStereoLanes(oversampled(stage3, pair(previous[0], previous[1])));
    }

    qwxTonestack& toneStack() noexcept { return tonestack; }
    qwxSignalSplit& gainPotI() noexcept { return gainI; }
    qwxSignalSplit& gainPotII() noexcept { return gainII; }
    const qwxTonestack& toneStack() const noexcept { return tonestack; }
    const qwxSignalSplit& gainPotI() const noexcept { return gainI; }
    const qwxSignalSplit& gainPotII() const noexcept { return gainII; }
    const qwxDiode& clipper() const noexcept { return diode; }
    float previousClip(int c) const noexcept { return previous[c]; }

private:
    static constexpr float kFeedbackScale = 0.02f;

    qwxTonestack tonestack;  // after the oversampled stage
    qwxDiode diode;          // symmetric clipper, built at preparation
    qwxSignalSplit gainI;    // plain divider after the first stage
    qwxSignalSplit gainII;   // bright gain pot after the second stage
    float previous[2] = {};  // each channel's clipper output of the previous sample
};

}  // namespace tmn
