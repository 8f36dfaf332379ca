#pragma once

#include <cstdint>

#include "dsp/foundation/biquad_lanes.h"
#include "dsp/foundation/denormals.h"
#include "dsp/time_cores/chorus.h"
#include "dsp/time_cores/oscillator_lanes.h"
#include "dsp/time_cores/tonestack_lanes.h"

// qwxChorus::processFlanger over chunks of frames in two passes: first the read points of the whole chunk (the
// oscillator and the write position do not depend on the signal), four frames at a time, then frame by frame the
// line's read and write and the tone stack with its sections in lanes. The arithmetic is the plain step's, so the
// results are the same to the bit. load() takes the voice and store() gives the tone stack's state back, around a
// block on the audio thread; the phase and the write position are kept in the voice after every chunk.
class FlangerVoiceLanes {
public:
    static constexpr int kChunk = 64;

    // Whether the voice runs in this form: a line of at least 2 samples and a tone stack that fits the lanes.
    static bool fits(const qwxChorus& voice) noexcept {
        return voice.bufferLength >= 2 && TonestackLanes::fits(voice.toneStack);
    }

    void load(qwxChorus& owner) noexcept {
        voice = &owner;
        tone.load(owner.toneStack, 0);
    }

    void store() const noexcept { tone.store(); }

    // processFlanger on samples[0..count) in place; count is 1 to kChunk.
    __attribute__((always_inline)) void process(float* samples, int count) noexcept {
        findReadPoints(count);
        float* const line = voice->line.data();
        const float feedback = voice->feedback;
        const float wet = voice->wet;
        for (int n = 0; n < count; ++n) {
            const float x = samples[n];
            const float f = fractions[n];
            const float u = f * line[nexts[n]] + (1.0f - f) * line[firsts[n]];
            line[writes[n]] = tmn::flushDenormal(x - u * feedback);
            samples[n] = x * (1.0f - wet) + tone.process(u * 10.0f) * wet;
        }
    }

private:
    using IntLanes = tmn::IntLanes;

    // The oscillator phase and the write position of each frame, then from them the two samples read and the
    // fraction, as qwxChorus::readAndWrite works them out.
    __attribute__((always_inline)) void findReadPoints(int count) noexcept {
        qwxChorus& v = *voice;
        const int32_t length = v.bufferLength;
        float phase = v.oscillatorPhase;
        int32_t write = v.write;
        for (int n = 0; n < count; ++n) {
            phase += v.step;
            qwxZine<256>::wrapPhase(phase);
            phases[n] = phase;
            // The lookup wraps the phase once more: a phase of 256 becomes 0.
            if (phase >= 256.0f) phase -= 256.0f;
            writes[n] = write;
            write = write + 1 == length ? 0 : write + 1;
        }
        v.oscillatorPhase = phase;
        v.write = write;

        const std::array<float, 256>& table = v.table.entries();
        const float base = v.delaySamples + 1.0f;
        const float longest = static_cast<float>(length - 2);
        const tmn::FloatLanes longestLanes = {longest, longest, longest, longest};
        const IntLanes lengths = {length, length, length, length};
        for (int n = 0; n < count; n += 4) {
            const tmn::FloatLanes p = {phases[n], phases[n + 1], phases[n + 2], phases[n + 3]};
            const tmn::FloatLanes o = tmn::lookupLanes(table, p);
            const tmn::FloatLanes sum = base + o;
            const tmn::FloatLanes below = sum < longestLanes ? sum : longestLanes;
            const tmn::FloatLanes offset = sum > 0.0f ? below : tmn::FloatLanes{};
            const IntLanes w = {writes[n], writes[n + 1], writes[n + 2], writes[n + 3]};
            const tmn::FloatLanes c = __builtin_convertvector(w, tmn::FloatLanes) - offset;
            // c lies within +-length, so its floor fits.
            IntLanes i = tmn::floorLanes(c);
            const tmn::FloatLanes f = c - __builtin_convertvector(i, tmn::FloatLanes);
            i += i < 0 ? lengths : IntLanes{};
            const IntLanes j = i + 1 == lengths ? IntLanes{} : i + 1;
            for (int k = 0; k < 4; ++k) {
                firsts[n + k] = i[k];
                nexts[n + k] = j[k];
                fractions[n + k] = f[k];
            }
        }
    }

    qwxChorus* voice = nullptr;    // the voice of the last load
    TonestackLanes tone;           // its tone stack's sections
    float phases[kChunk] = {};     // the phase each frame reads the oscillator at
    int32_t writes[kChunk] = {};   // the write position of each frame
    int32_t firsts[kChunk] = {};   // the earlier sample read, i
    int32_t nexts[kChunk] = {};    // the later sample read, j
    float fractions[kChunk] = {};  // the share of j
};
