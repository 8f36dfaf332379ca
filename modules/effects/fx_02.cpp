/*
 * Adds an echo to the compact studio reverb, built on StudioReverb's shared fields, colours, cores
 * and pre-delay. prepareBlocks derives the echo gain and feedback from the block, prepares the
 * loop filter and the shared parts, and creates both echo lines; OnUnprepare releases the lines.
 * Per sample, the echo line takes the input plus the previous echo state. Its output, low-passed
 * and scaled by the feedback factor, becomes the next state. The reverb core takes the pre-delayed
 * input plus the previous state times the echo gain.
 */
#include "modules/effects/fx_02.h"

#include <array>
#include <cfloat>

#include "platform/decibels.h"

namespace {

using namespace tmn;
using Fx02Data = Fx02PresetData;

constexpr std::array<LayoutField, 10> kFx02Layout{
    floatField(TMN_FIELD(Fx02Data, length), StudioReverb::kLengthId, 600.0f),
    floatField(TMN_FIELD(Fx02Data, amount), StudioReverb::kAmountId, 5.0f),
    floatField(TMN_FIELD(Fx02Data, preDelay), StudioReverb::kPreDelayId, 25.0f),
    genfilterRecord(TMN_FIELD(Fx02Data, colour1), {qwxGenfilter::kLowShelf, 340.0f, 6.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Fx02Data, colour2), {qwxGenfilter::kEqualizer, 1300.0f, -6.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Fx02Data, colour3), {qwxGenfilter::kLowPass, 3500.0f, 0.0f, 0.5f, 0.0f}),
    floatField(TMN_FIELD(Fx02Data, echoFeedback), fx_02::kEchoFeedbackId, 7.0f),
    floatField(TMN_FIELD(Fx02Data, echoAmount), fx_02::kEchoAmountId, -18.0f),
    floatField(TMN_FIELD(Fx02Data, echoTime), fx_02::kEchoTimeId, 370.0f).limitedTo(0.0, 10000.0),
    genfilterRecord(TMN_FIELD(Fx02Data, echoLoop), {qwxGenfilter::kLowPass, 2100.0f, 0.0f, 0.7f, 0.0f}),
};
static_assert(fitsBlock(kFx02Layout, sizeof(Fx02Data)));

// The echo gain of an amount in dB; the lowest float means no echo.
float echoGainOf(float db) noexcept { return db == -FLT_MAX ? 0.0f : gainFromDb(db); }

}  // namespace

fx_02::fx_02(tmn::ModuleHost* host)
    : StudioReverb(host, "fx_02", kFx02Layout, blockBytes(data),
                   {offsetof(Fx02Data, colour1), offsetof(Fx02Data, colour2), offsetof(Fx02Data, colour3)}) {
    finishConstruction();
}

void fx_02::applyFloat(int id, float value) {
    // Shared ids are handled by the base first, so only the three echo ids reach the switch.
    if (applyShared(id, value)) {
        return;
    }
    switch (id) {
    case kEchoTimeId:
        for (std::unique_ptr<qwxDelayline>& line : echoLines) {
            if (line) {
                // Lines exist only while prepared, so a time set before preparation resizes
                // nothing. prepareBlocks later sizes the lines from data.echoTime.
                resizeLine(*line, lineSizeFor(value));
            }
        }
        break;
    case kEchoFeedbackId:
        // The 0-10 knob maps to a factor: the default 7 gives 0.7.
        echoFeedbackFactor = value * 0.1f;
        break;
    case kEchoAmountId:
        echoGain = echoGainOf(value);
        break;
    default:
        break;
    }
}

void fx_02::prepareBlocks(float rate) {
    echoGain = echoGainOf(data.echoAmount);
    echoFeedbackFactor = data.echoFeedback * 0.1f;
    prepareFilter(echoLoop, data.echoLoop, rate);
    prepareColoursAndCores({&data.colour1, &data.colour2, &data.colour3}, rate, data.length);
    const std::int32_t echoSize = lineSizeFor(data.echoTime);
    // Both echo lines are created whatever the channel count, and each channel's echo state
    // restarts at zero.
    for (int c = 0; c < 2; ++c) {
        echoStates[c] = 0.0f;
        echoLines[c] = std::make_unique<qwxDelayline>();
        echoLines[c]->resize(echoSize);
    }
    createPreDelayLines(data.preDelay, rate);
    applyFloat(kAmountId, data.amount);
    resendStored(std::array<int, 1>{kLengthId});
}

void fx_02::OnUnprepare() {
    StudioReverb::OnUnprepare();
    for (std::unique_ptr<qwxDelayline>& line : echoLines) {
        line.reset();
    }
}

void fx_02::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        qwxReverbchannel& channelCore = cores[static_cast<std::size_t>(c)];
        qwxDelayline* line = echoLines[c].get();
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float x = samples[i];
            // b is the previous sample's echo, so the echo reaches the reverb one sample after
            // leaving the loop filter.
            const float b = echoStates[c];
            // Without a line, the input plus the echo goes straight to the loop filter.
            const float delayed = line ? line->process(x + b) : x + b;
            echoStates[c] = echoLoop.processSampleFlushed(c, delayed) * echoFeedbackFactor;
            const float p = preDelayed(x, c);
            const float y = coloured(channelCore.processCompact(p + echoGain * b), c);
            // The dry path gets only x, so the echo is heard only through the reverb's wet output.
            samples[i] = y * wetGain + x * dryGain;
        }
    }
    // Only the reverb cores are flushed after the block.
    for (int c = 0; c < channelCount; ++c) {
        cores[static_cast<std::size_t>(c)].flushState();
    }
}
