#pragma once

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"

namespace tmn {

// The preamp core of a valve stage, a tone stack, a gain pot with a bright capacitor and a second valve stage. It owns
// the tone stack and the pot; the valve stages are the module's, passed by reference, and the stage step is a
// parameter (a plain triode step in a preamp, a sag step in a complete amplifier). prepare and the pot and tone-stack
// setters run under engineLock on the GUI thread (or a MIDI-mapped set on the host's audio thread); process runs on
// the audio thread.
class BrightPotChannel {
public:
    // Prepares the tone stack from its record and sets the pot up at the module rate: a 1 Mohm pot, tapered, no load,
    // in the high-pass form with the bright capacitor.
    void prepare(float rate, const TonestackSettings& toneRecord, float brightFarads, float gainKnob) {
        tonestack.prepare(&toneRecord, rate);
        gainControl.setup(0, true, rate, kPotOhms, brightFarads, 0.1f * gainKnob, -1.0f);
    }

    // One sample of channel c: stage, tone stack x 0.15, the pot (with its bright capacitor, or as a plain divider
    // that leaves the pot's filter state untouched), stage.
    template <class StageStep>
    float process(qwxTube& first, qwxTube& second, float x, int c, bool bright, StageStep stage) noexcept {
        const float a = kToneStackScale * tonestack.processSample(c, stage(first, x, c));
        const float b = bright ? gainControl.highPassMix(c, a) : gainControl.plainDivider(a);
        return stage(second, b, c);
    }

    // process for channels 0 and 1 at once, on lanes 0 and 1, with a stage step that takes and answers lanes: each
    // lane does exactly the arithmetic of its channel's step, so the results are the same to the bit.
    template <class StageStep>
    __m128 processStereo(qwxTube& first, qwxTube& second, __m128 x, bool bright, StageStep stage) noexcept {
        const __m128 a = _mm_mul_ps(_mm_set1_ps(kToneStackScale), tonestack.processStereoLanes(stage(first, x)));
        const __m128 b = bright ? gainControl.stereoHighPassMix(a) : gainControl.stereoPlainDivider(a);
        return stage(second, b);
    }

    qwxTonestack& toneStack() noexcept { return tonestack; }
    qwxSignalSplit& gainPot() noexcept { return gainControl; }
    const qwxTonestack& toneStack() const noexcept { return tonestack; }
    const qwxSignalSplit& gainPot() const noexcept { return gainControl; }

private:
    static constexpr float kPotOhms = 1000000.0f;
    static constexpr float kToneStackScale = 0.15f;

    qwxTonestack tonestack;      // between the two stages
    qwxSignalSplit gainControl;  // gain pot with its bright capacitor
};

}  // namespace tmn
