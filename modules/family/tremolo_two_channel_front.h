#pragma once

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/tremolo.h"
#include "dsp/amp_blocks/tremolo_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"

namespace tmn {

// The preamp core of two channels after a common input shelf: Channel I is a stage, a low shelf and a bright gain
// pot; Channel II a stage, a bright gain pot and the tremolo's gain; their sum passes a third stage and the tone
// stack. It owns the filters, pots, tremolo and tone stack; the valve stages are the module's, passed by reference,
// and the stage step is a parameter. prepare and the setters run under engineLock (GUI thread, or a MIDI-mapped set
// on the host's audio thread); beginBlock, process and flushState run on the audio thread.
class TremoloTwoChannelFront {
public:
    // Prepares the tone stack and the tremolo from their records and sets the pots (1 Mohm, 100 pF, tapered, no
    // load, at 0.1 x their knobs), the input high shelf and Channel I's low shelf up at the module rate.
    void prepare(float rate, const TonestackSettings& toneRecord, const TremoloSettings& tremoloRecord, float gainI,
                 float gainII);

    // At block start: the tremolo re-aligns channel 1 to channel 0 when the channel count changed.
    void beginBlock(int channelCount) noexcept { tremolo.syncChannels(channelCount); }

    // The path from the input to the tone stack's output for channel c.
    template <class StageStep>
    float process(qwxTube& channelIIStage, qwxTube& channelIStage, qwxTube& sumStage, float x, int c,
                  StageStep stage) noexcept {
        const float a = inputShelf.processSample(c, x);
        const float channelII = tremolo.plainGain(c) * potII.highPassMix(c, stage(channelIIStage, a, c));
        const float shelved = channelIShelf.processFirstOrderUnflushed(c, stage(channelIStage, a, c));
        const float channelI = potI.highPassMix(c, shelved);
        return tonestack.processSample(c, stage(sumStage, channelI + channelII, c));
    }

    // process for channels 0 and 1 at once, on lanes 0 and 1, with a stage step that takes and answers lanes: each
    // lane does exactly the arithmetic of its channel's step, so the results are the same to the bit.
    template <class StageStep>
    __m128 processStereo(qwxTube& channelIIStage, qwxTube& channelIStage, qwxTube& sumStage, __m128 x,
                         StageStep stage) noexcept {
        const __m128 a = inputShelf.processStereoLanes(x);
        const float gain0 = tremolo.plainGain(0);
        const __m128 gains = tube_lanes::pair(gain0, tremolo.plainGain(1));
        const __m128 channelII = _mm_mul_ps(gains, potII.stereoHighPassMix(stage(channelIIStage, a)));
        const __m128 shelved = channelIShelf.processStereoFirstOrderUnflushed(stage(channelIStage, a));
        const __m128 channelI = potI.stereoHighPassMix(shelved);
        return tonestack.processStereoLanes(stage(sumStage, _mm_add_ps(channelI, channelII)));
    }

    // Flushes Channel I's unflushed shelf; once at the end of every block.
    void flushState() noexcept { channelIShelf.flushState(); }

    qwxTonestack& toneStack() noexcept { return tonestack; }
    qwxSignalSplit& gainPotI() noexcept { return potI; }
    qwxSignalSplit& gainPotII() noexcept { return potII; }
    qwxTremolo& channelIITremolo() noexcept { return tremolo; }
    const qwxTonestack& toneStack() const noexcept { return tonestack; }
    const qwxTremolo& channelIITremolo() const noexcept { return tremolo; }
    const qwxGenfilter& channelILowShelf() const noexcept { return channelIShelf; }
    const qwxGenfilter& inputHighShelf() const noexcept { return inputShelf; }

private:
    qwxTonestack tonestack;      // after the third stage
    qwxSignalSplit potI;         // Channel I gain pot
    qwxSignalSplit potII;        // Channel II gain pot
    qwxTremolo tremolo;          // Channel II's gain
    qwxGenfilter channelIShelf;  // 1540 Hz, -6 dB low shelf of Channel I, first-order step, flushed per block
    qwxGenfilter inputShelf;     // 500 Hz, +6 dB high shelf feeding both channels, biquad, never flushed
};

}  // namespace tmn
