#pragma once

#include <span>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"

namespace tmn {

// A presence knob's shelf: its gain and its corner.
struct PresenceFilter {
    float gainDb;
    float hz;
};

// The presence rule: gain 0.1 p x 6 - 10 dB, corner 1 / (2 pi R 3 nF) with R = 0.1 p x 25 kohm + 22 kohm (at least
// 1 ohm). Any thread.
PresenceFilter presenceToFilter(float knob) noexcept;

// The preamp core of four valve stages: a stage with a low shelf, a gain pot and a 17 kHz low pass, a stage and an
// oversampled stage, a fixed divider, a second oversampled stage, the tone stack and a last shelf (a fixed high shelf
// or a presence shelf, set by the module). The core owns these blocks; the valve stages are the module's, passed by
// reference, and the stage steps are parameters. Each step also takes the blocks it runs on, so that a module with
// channel routing can pass the ones it selects. prepare and the setters run under engineLock (GUI thread, or a
// MIDI-mapped set on the host's audio thread); the steps run on the audio thread.
class FourStageCore {
public:
    // Sets the gain pot, the tone stack, the fixed divider, the low pass and the low shelf up at the module rate.
    void prepare(float rate, const TonestackSettings& toneRecord, float gainKnob);

    // Stage, low shelf, gain pot and low pass on the scaled input (first-order steps, the pot's flushed, the
    // filters' not).
    template <class StageStep>
    static float frontStep(qwxTube& stage1, qwxGenfilter& lowShelf, qwxSignalSplit& gainPot, qwxGenfilter& lowPass,
                           float x, int c, StageStep stage) noexcept {
        const float b = lowShelf.processFirstOrderUnflushed(c, stage(stage1, x, c));
        return lowPass.processFirstOrderUnflushed(c, gainPot.highPassMix(c, b));
    }
    // Stage, oversampled stage, the fixed divider, oversampled stage.
    template <class StageStep, class OversampledStep>
    static float middleStep(qwxTube& stage2, qwxTube& stage3, qwxSignalSplit& divider, qwxTube& stage4, float e, int c,
                            StageStep stage, OversampledStep oversampled) noexcept {
        const float w = oversampled(stage3, stage(stage2, e, c), c);
        return oversampled(stage4, divider.lowPassDividerMix(c, w), c);
    }
    // The tone stack, then the last shelf (unflushed first-order step) on 0.15 x its output.
    static float backStep(qwxTonestack& toneStack, qwxGenfilter& lastShelf, float n, int c) noexcept {
        return lastShelf.processFirstOrderUnflushed(c, kToneStackScale * toneStack.processSample(c, n));
    }

    // The whole path on the scaled input with the core's own blocks; stages in record order.
    template <class StageStep, class OversampledStep>
    float process(std::span<qwxTube, 4> stages, float x, int c, StageStep stage, OversampledStep oversampled) noexcept {
        const float e = frontStep(stages[0], lowShelf, gainControl, lowPass, x, c, stage);
        const float n = middleStep(stages[1], stages[2], fixedDivider, stages[3], e, c, stage, oversampled);
        return backStep(tonestack, shelf, n, c);
    }

    // The steps and the path for channels 0 and 1 at once, on lanes 0 and 1, with stage steps that take and answer
    // lanes: each lane does exactly the arithmetic of its channel's step, so the results are the same to the bit.
    template <class StageStep>
    static __m128 frontStepStereo(qwxTube& stage1, qwxGenfilter& lowShelf, qwxSignalSplit& gainPot,
                                  qwxGenfilter& lowPass, __m128 x, StageStep stage) noexcept {
        const __m128 b = lowShelf.processStereoFirstOrderUnflushed(stage(stage1, x));
        return lowPass.processStereoFirstOrderUnflushed(gainPot.stereoHighPassMix(b));
    }
    template <class StageStep, class OversampledStep>
    static __m128 middleStepStereo(qwxTube& stage2, qwxTube& stage3, qwxSignalSplit& divider, qwxTube& stage4, __m128 e,
                                   StageStep stage, OversampledStep oversampled) noexcept {
        const __m128 w = oversampled(stage3, stage(stage2, e));
        return oversampled(stage4, divider.stereoLowPassDividerMix(w));
    }
    static __m128 backStepStereo(qwxTonestack& toneStack, qwxGenfilter& lastShelf, __m128 n) noexcept {
        return lastShelf.processStereoFirstOrderUnflushed(
            _mm_mul_ps(_mm_set1_ps(kToneStackScale), toneStack.processStereoLanes(n)));
    }
    template <class StageStep, class OversampledStep>
    __m128 processStereo(std::span<qwxTube, 4> stages, __m128 x, StageStep stage,
                         OversampledStep oversampled) noexcept {
        const __m128 e = frontStepStereo(stages[0], lowShelf, gainControl, lowPass, x, stage);
        const __m128 n = middleStepStereo(stages[1], stages[2], fixedDivider, stages[3], e, stage, oversampled);
        return backStepStereo(tonestack, shelf, n);
    }

    // Flushes the unflushed filters' states; once at the end of every block.
    void flushState() noexcept;

    qwxTonestack& toneStack() noexcept { return tonestack; }
    qwxSignalSplit& gainPot() noexcept { return gainControl; }
    qwxGenfilter& lastShelf() noexcept { return shelf; }
    // The remaining owned blocks, for a module that passes them to the steps itself.
    qwxSignalSplit& divider() noexcept { return fixedDivider; }
    qwxGenfilter& inputShelf() noexcept { return lowShelf; }
    qwxGenfilter& highCut() noexcept { return lowPass; }
    const qwxTonestack& toneStack() const noexcept { return tonestack; }
    const qwxSignalSplit& gainPot() const noexcept { return gainControl; }
    const qwxSignalSplit& divider() const noexcept { return fixedDivider; }
    const qwxGenfilter& inputShelf() const noexcept { return lowShelf; }
    const qwxGenfilter& highCut() const noexcept { return lowPass; }
    const qwxGenfilter& lastShelf() const noexcept { return shelf; }

private:
    static constexpr float kToneStackScale = 0.15f;

    qwxTonestack tonestack;       // after the fourth stage
    qwxGenfilter lowShelf;        // 147 Hz, -3.6 dB, after the first stage
    qwxSignalSplit fixedDivider;  // 430 kohm, 1 nF, at 0.24, low-pass form, between the oversampled stages
    qwxGenfilter lowPass;         // 17 kHz, after the gain pot
    qwxGenfilter shelf;           // the last shelf, set by the module
    qwxSignalSplit gainControl;   // 1 Mohm gain pot, 1 nF, tapered
};

}  // namespace tmn
