#pragma once

#include "dsp/foundation/diffint.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/moving_maximum.h"

// Detects picked attacks: the rise of the 100 ms peak of the signal, differentiated and high-passed. prepare runs on
// the GUI thread under the engine lock (it sizes the peak windows); process() runs on the audio thread.
struct AttackDetector {
    // High pass at 50 Hz, peak windows of trunc(rate x 0.1) samples, differentiator at the rate.
    void prepare(float sampleRate);
    // Peaks, difference and filter back to rest, without allocating.
    void clearState() noexcept {
        diffint.clearState();
        highPass.clearState();
        peaks[0].clear();
        peaks[1].clear();
    }
    // The high-passed change of the channel's peak since the previous sample.
    float process(int channel, float x) noexcept {
        const float m = peaks[channel].processSample(x);
        return highPass.processSampleFlushed(channel, diffint.differentiate(channel, m));
    }

    qwxDiffint diffint;         // previous peak per channel and the rate factor of the difference
    qwxGenfilter highPass;      // 50 Hz high pass on the difference
    qwxMovingMaximum peaks[2];  // 100 ms peak of |x| per channel
};
