/*
 * Checks that up to four stages share all the state the plain step reads, copies it and each
 * stage's buffer and filters into lanes, and writes it back in store. findTaps runs the common
 * oscillator and write position over a chunk with tapAt's arithmetic, four frames per vector.
 * process consumes one tap per frame and advances the write position itself, so exactly that many
 * process calls must follow.
 */
#include "dsp/time_cores/modulated_delay_lanes.h"

#include <cmath>

#include "dsp/time_cores/oscillator_lanes.h"

namespace {

// The largest phase and phase step the lanes take: a phase read is then within +-512 table steps.
constexpr float kLongestPhase = 256.0f;

}  // namespace

bool ModulatedDelayLanes::fits(ModulatedDelayStage* const* stages, int count, int channel) noexcept {
    if (count < 1 || count > kLanes || channel < 0 || channel > 1) return false;
    const ModulatedDelayStage& first = *stages[0];
    // Only the first stage is range-checked, because the loop below requires every stage to match
    // it; a NaN phase or step fails both comparisons.
    if (!(std::fabs(first.phases[channel]) <= kLongestPhase && std::fabs(first.step) < kLongestPhase)) return false;
    for (int k = 0; k < count; ++k) {
        const ModulatedDelayStage& s = *stages[k];
        // Tape mode is refused because the lanes hard-code the tape share b = 1.
        if (!s.prepared || s.lineLength <= 0 || s.tape || s.lineLength != first.lineLength ||
            s.writes[channel] != first.writes[channel] || s.phases[channel] != first.phases[channel] ||
            s.step != first.step || s.term != first.term) {
            return false;
        }
    }
    return true;
}

void ModulatedDelayLanes::load(ModulatedDelayStage* const* stages, int stageCount, int stageChannel) noexcept {
    owners = stages;
    count = stageCount;
    channel = stageChannel;
    const ModulatedDelayStage& first = *stages[0];
    length = first.lineLength;
    write = first.writes[channel];
    phase = first.phases[channel];
    step = first.step;
    term = first.term;
    wave = &first.wave;
    // Cleared so that a store with no sample run since the load leaves the differentiators
    // untouched.
    stepped = false;
    for (int k = 0; k < count; ++k) {
        ModulatedDelayStage& s = *stages[k];
        lines[k] = s.buffers[channel].data();
        inputFilters[k] = &s.input;
        tapeFilters[k] = &s.tapeLowPass;
        outputFilters[k] = &s.output;
    }
    input.load(inputFilters, count, channel);
    tapeLowPass.load(tapeFilters, count, channel);
    output.load(outputFilters, count, channel);
}

void ModulatedDelayLanes::store() noexcept {
    for (int k = 0; k < count; ++k) {
        ModulatedDelayStage& s = *owners[k];
        s.writes[channel] = write;
        s.phases[channel] = phase;
        // Only the last offset reaches each stage's differentiator; without tape mode the plain
        // step ignores the differentiator's result.
        if (stepped) s.diffint.differentiate(channel, lastOffset);
    }
    input.store(inputFilters, count, channel);
    tapeLowPass.store(tapeFilters, count, channel);
    output.store(outputFilters, count, channel);
}

void ModulatedDelayLanes::findTaps(int frames) noexcept {
    cursor = 0;
    using tmn::FloatLanes;
    using tmn::IntLanes;
    float phases[kChunk] = {};    // the phase each frame reads the oscillator at
    int32_t writes[kChunk] = {};  // the write position of each frame
    int32_t at = write;
    // The phase advances before it is recorded, as in the plain step, and each write position is
    // the one process will have at that frame.
    for (int n = 0; n < frames; ++n) {
        phase += step;
        phases[n] = phase;
        // The lookup wraps the phase after reading it; the phase stays far within the reduce limit (see fits), so
        // it only wraps.
        qwxZine<256>::wrapPhase(phase);
        writes[n] = at;
        at = at + 1 == length ? 0 : at + 1;
    }
    const std::array<float, 256>& table = wave->entries();
    const float lengthValue = static_cast<float>(length);
    const FloatLanes lengths = {lengthValue, lengthValue, lengthValue, lengthValue};
    const float longest = static_cast<float>(length - 1);
    const FloatLanes maxOffset = {longest, longest, longest, longest};
    const IntLanes lastSample = {length - 1, length - 1, length - 1, length - 1};
    const IntLanes lengthCounts = lastSample + 1;
    // A final partial vector reads the zeroed entries past the count; n + 3 stays below kChunk,
    // and those taps are filled but never consumed.
    for (int n = 0; n < frames; n += 4) {
        const FloatLanes p = {phases[n], phases[n + 1], phases[n + 2], phases[n + 3]};
        const FloatLanes w = tmn::lookupLanes(table, p);

        // ModulatedDelayStage::tapAt.
        const FloatLanes raw = (w + 1.0f) * term * lengthValue * 0.45f;
        // A NaN raw offset fails both comparisons and becomes 0, as in tapAt.
        const FloatLanes below = raw < maxOffset ? raw : maxOffset;
        const FloatLanes m = raw > 0.0f ? below : FloatLanes{};
        const IntLanes writeLanes = {writes[n], writes[n + 1], writes[n + 2], writes[n + 3]};
        FloatLanes r = __builtin_convertvector(writeLanes, FloatLanes) - m;
        r = r < 0.0f ? r + lengths : r;
        r = r >= lengths ? r - lengths : r;
        // Example: length 1102, write 5 and offset 10.25 give r = 1096.75, so i = 1096, j = 1097
        // and f = 0.75.
        const IntLanes truncated = __builtin_convertvector(r, IntLanes);
        const IntLanes i = truncated < lastSample ? truncated : lastSample;
        const FloatLanes f = r - __builtin_convertvector(i, FloatLanes);
        const IntLanes j = i + 1 == lengthCounts ? IntLanes{} : i + 1;
        for (int k = 0; k < 4; ++k) {
            taps[n + k] = {m[k], i[k], j[k], f[k]};
        }
    }
}
