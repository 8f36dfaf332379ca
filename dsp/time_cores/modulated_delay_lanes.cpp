#include "dsp/time_cores/modulated_delay_lanes.h"

bool ModulatedDelayLanes::fits(ModulatedDelayStage* const* stages, int count, int channel) noexcept {
    if (count < 1 || count > kLanes || channel < 0 || channel > 1) return false;
    const ModulatedDelayStage& first = *stages[0];
    for (int k = 0; k < count; ++k) {
        const ModulatedDelayStage& s = *stages[k];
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
        if (stepped) s.diffint.differentiate(channel, lastOffset);
    }
    input.store(inputFilters, count, channel);
    tapeLowPass.store(tapeFilters, count, channel);
    output.store(outputFilters, count, channel);
}
