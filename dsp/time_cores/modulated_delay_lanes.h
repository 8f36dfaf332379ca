#pragma once

#include <cstdint>

#include "dsp/foundation/biquad_lanes.h"
#include "dsp/foundation/denormals.h"
#include "dsp/time_cores/modulated_delay_stage.h"

// The plain step (no vibrato, no tape mode) of up to four stages that share their line length, oscillator and
// settings, one stage per lane on one channel: lane k does the arithmetic of stages[k]->processSample(x, channel),
// so the results are the same to the bit, while the oscillator and the read point are worked out once for all, for a
// chunk of frames ahead (findTaps), four frames at a time. load() takes the channel's state from the stages and
// store() gives it back, around a block on the audio thread.
class ModulatedDelayLanes {
public:
    static constexpr int kLanes = 4;
    static constexpr int kChunk = 64;

    // Whether the stages can run in lanes on the channel: all prepared with a line of the same length, no tape
    // mode, and the same phase step, depth term, phase and write position; a phase and a phase step of at most one
    // period.
    static bool fits(ModulatedDelayStage* const* stages, int count, int channel) noexcept;

    void load(ModulatedDelayStage* const* stages, int count, int channel) noexcept;
    void store() noexcept;

    // Works out the oscillator and the read point of the next frames, 1 to kChunk of them; that many process calls
    // follow.
    void findTaps(int frames) noexcept;

    // One sample of each stage: lane k is the input and the output of stage k; lanes from count on are ignored.
    // Count is the count of the last load, fixed at compile time so that the lane loops unroll.
    template <int Count>
    __attribute__((always_inline)) tmn::FloatLanes process(tmn::FloatLanes x) noexcept {
        static_assert(Count >= 1 && Count <= kLanes);
        constexpr int kPairs = (Count + 1) / 2;
        const tmn::FloatLanes written = tmn::flushDenormalLanes(input.template process<kPairs>(x));
#pragma GCC unroll 4
        for (int k = 0; k < Count; ++k) {
            lines[k][write] = written[k];
        }
        const ModulatedDelayStage::Tap tap = taps[cursor++];
        tmn::FloatLanes next{};
        tmn::FloatLanes previous{};
#pragma GCC unroll 4
        for (int k = 0; k < Count; ++k) {
            next[k] = lines[k][tap.j];
            previous[k] = lines[k][tap.i];
        }
        lastOffset = tap.m;
        stepped = true;
        const tmn::FloatLanes u = next * tap.f + previous * (1.0f - tap.f);
        // The plain step's tape share b is 1 without tape mode: v = b u and y = min(b, 1) v + (1 - min(b, 1)) c.
        const tmn::FloatLanes v = 1.0f * u;
        const tmn::FloatLanes c = tapeLowPass.template process<kPairs>(v);
        write = write + 1 == length ? 0 : write + 1;
        const tmn::FloatLanes y = 1.0f * v + 0.0f * c;
        return output.template process<kPairs>(y);
    }

private:
    ModulatedDelayStage* const* owners = nullptr;  // the stages of the last load
    int count = 0;                                 // stages in use, lanes 0..count-1
    int channel = 0;                               // the channel of their state
    float* lines[kLanes] = {};                     // each stage's buffer of the channel
    int32_t length = 0;                            // their common line length
    int32_t write = 0;                             // their common write position
    float phase = 0.0f;                            // their common oscillator phase
    float step = 0.0f;                             // their common phase step
    float term = 0.0f;                             // their common depth term
    float lastOffset = 0.0f;                       // the last modulation offset, for the differentiators
    bool stepped = false;                          // a sample ran since the load
    const qwxZine<256>* wave = nullptr;            // the oscillator table of the first stage
    qwxGenfilter* inputFilters[kLanes] = {};       // each stage's filters, as loaded
    qwxGenfilter* tapeFilters[kLanes] = {};
    qwxGenfilter* outputFilters[kLanes] = {};
    tmn::BiquadLanes<kLanes> input;              // the anti-alias low passes before the buffers
    tmn::BiquadLanes<kLanes> tapeLowPass;        // the tape drop-out memories
    tmn::BiquadLanes<kLanes> output;             // the anti-alias low passes on the results
    ModulatedDelayStage::Tap taps[kChunk] = {};  // the read points of the frames of the last findTaps
    int cursor = 0;                              // the next of them
};
