/*
 * Runs the multi-tap echo and the constructor and table choice that a two-line variant reuses. A
 * compile-time builder yields two tables over one block layout, which differ only in which term
 * levels get ids. Parameter changes update the cached gains, levels, stage depth and line delays.
 * prepareBlocks fixes the line count, sizes each line to one second, prepares the term filters and
 * modulation stages, and applies the stored delay time. OnProcess resets the stages for the
 * block's channel count, then runs each channel through either a lane kernel or the scalar
 * processSample, and flushes the stages at the end. Both paths use fedBack as per-channel state
 * across blocks.
 */
#include "modules/effects/delay.h"

#include "dsp/foundation/biquad_lanes.h"
#include "dsp/foundation/denormals.h"
#include "dsp/foundation/integer_conversions.h"
#include "dsp/time_cores/modulated_delay_lanes.h"
#include "dsp/time_cores/modulation_settings.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/state/engine_clock.h"

namespace {

using namespace tmn;
using DelayData = DelayPresetData;

// A term's level field: id 191 + term, stored as the set value x 0.1 (a knob of 0 to 10 stores 0 to 1); no id where
// the module has no such term.
constexpr LayoutField levelField(FieldAt<float> at, int id, float level) {
    // Only a field with an id gets the stored-word conversion. Both kinds are limited to 0..1,
    // which matches a knob of 0 to 10.
    const LayoutField field = id < 0 ? floatField(at, -1, level) : floatField(at, id, level).convertingStoredWord();
    return field.limitedTo(0.0, 1.0);
}

// Term filter defaults in which only the type and the corner frequency vary.
constexpr GenfilterDefaults lowPass(float hz) { return {qwxGenfilter::kLowPass, hz, 0.0f, 0.7f, 0.0f}; }
constexpr GenfilterDefaults highPass(float hz) { return {qwxGenfilter::kHighPass, hz, 0.0f, 0.7f, 0.0f}; }

// The table of a module with the given number of lines T: the level of term j has an id only for j < T, so term 4
// never has one and delay2 refuses terms 2 and 3.
constexpr std::array<LayoutField, 21> makeDelayLayout(int lineCount) {
    // With 4 lines, terms 0..3 get ids 191..194 and term 4 gets -1. With 2 lines, only ids 191 and
    // 192 exist.
    const auto levelId = [lineCount](int term) { return term < lineCount ? delay::kDirectLevelId + term : -1; };
    return {
        levelField(TMN_FIELD(DelayData, directLevel), levelId(0), 1.0f),
        levelField(TMN_FIELD(DelayData, tap1Level), levelId(1), 0.25f),
        levelField(TMN_FIELD(DelayData, tap2Level), levelId(2), 0.0625f),
        levelField(TMN_FIELD(DelayData, tap3Level), levelId(3), 0.015625f),
        levelField(TMN_FIELD(DelayData, tap4Level), levelId(4), 0.00390625f),
        floatField(TMN_FIELD(DelayData, feedback), delay::kFeedbackId, 3.0f),
        floatField(TMN_FIELD(DelayData, delayTime), delay::kDelayTimeId, 300.0f),
        genfilterRecord(TMN_FIELD(DelayData, directLowPass), lowPass(16000.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap1LowPass), lowPass(8000.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap2LowPass), lowPass(4000.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap3LowPass), lowPass(2000.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap4LowPass), lowPass(1000.0f)),
        genfilterRecord(TMN_FIELD(DelayData, directHighPass), highPass(40.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap1HighPass), highPass(60.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap2HighPass), highPass(90.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap3HighPass), highPass(135.0f)),
        genfilterRecord(TMN_FIELD(DelayData, tap4HighPass), highPass(202.5f)),
        floatField(TMN_FIELD(DelayData, depth), delay::kDepthId, 1.5f),
        floatField(TMN_FIELD(DelayData, mix), delay::kMixId, 25.0f),
        unstoredParameter(delay::kStereoId, FieldType::Switch),
        unstoredParameter(delay::kTapTempoId, FieldType::Switch),
    };
}

// Both tables are built at compile time, and the four-line one serves delay.
constexpr auto kFourLineLayout = makeDelayLayout(4);
constexpr auto kTwoLineLayout = makeDelayLayout(2);
static_assert(fitsBlock(kFourLineLayout, sizeof(DelayData)));
static_assert(fitsBlock(kTwoLineLayout, sizeof(DelayData)));

// Member pointers indexed by term, so loops can reach each term's level and filter records in the
// block.
constexpr std::array<float DelayData::*, delay::kTerms> kLevels{&DelayData::directLevel, &DelayData::tap1Level,
                                                                &DelayData::tap2Level, &DelayData::tap3Level,
                                                                &DelayData::tap4Level};
constexpr std::array<GenfilterSettings DelayData::*, delay::kTerms> kLowPasses{
    &DelayData::directLowPass, &DelayData::tap1LowPass, &DelayData::tap2LowPass, &DelayData::tap3LowPass,
    &DelayData::tap4LowPass};
constexpr std::array<GenfilterSettings DelayData::*, delay::kTerms> kHighPasses{
    &DelayData::directHighPass, &DelayData::tap1HighPass, &DelayData::tap2HighPass, &DelayData::tap3HighPass,
    &DelayData::tap4HighPass};
// Byte offsets of each term's filter records, which liveFilter compares with the offset the editor
// passes.
constexpr std::array<int, delay::kTerms> kLowPassOffsets{
    offsetof(DelayData, directLowPass), offsetof(DelayData, tap1LowPass), offsetof(DelayData, tap2LowPass),
    offsetof(DelayData, tap3LowPass), offsetof(DelayData, tap4LowPass)};
constexpr std::array<int, delay::kTerms> kHighPassOffsets{
    offsetof(DelayData, directHighPass), offsetof(DelayData, tap1HighPass), offsetof(DelayData, tap2HighPass),
    offsetof(DelayData, tap3HighPass), offsetof(DelayData, tap4HighPass)};
// Terms whose filters the editor offers.
constexpr std::size_t kEditableTerms = 4;

constexpr std::array<int, 2> kDelayResends{delay::kFeedbackId, delay::kMixId};

// A level parameter is the stored level x 10.
constexpr float kLevelToStored = 0.1f;
constexpr float kStoredToLevel = 10.0f;

}  // namespace

// The public module always takes the four-line table.
delay::delay(tmn::ModuleHost* host) : delay(host, "delay", layoutWithLines(kMaxLines)) {}

PresetLayout delay::layoutWithLines(int lineCount) noexcept {
    // Any count below 4 gets the two-line table, so 2 and 3 both map to it.
    return lineCount < kMaxLines ? PresetLayout(kTwoLineLayout) : PresetLayout(kFourLineLayout);
}

delay::delay(tmn::ModuleHost* host, const char* registryName, PresetLayout layout)
    : LayoutModule(host, registryName, layout, kDelayResends, blockBytes(data), {}) {
    finishConstruction();
}

// prepareBlocks copies this into lines, so an override changes the cascade length.
int delay::tapCount() const noexcept { return kMaxLines; }

// The id is ignored, so every converted field scales the same way. A set level of 5 stores 0.5,
// and a stored 0.5 reads back as 5.
float delay::toStoredWord(int, float value) { return value * kLevelToStored; }

float delay::fromStoredWord(int, float word) { return word * kStoredToLevel; }

void delay::applyFloat(int id, float value) {
    switch (id) {
    case kMixId:
        // A mix of 25 percent gives a wet gain of 0.25 and a dry gain of 0.75.
        wetGain = value * 0.01f;
        dryGain = 1.0f - wetGain;
        break;
    case kFeedbackId:
        // The default knob of 3 gives a feedback gain of 0.3.
        g = value * 0.1f;
        break;
    case kDepthId:
        // Each stage's depth is half the knob, so 1.5 gives 0.75. The knob is kept because
        // OnProcess resets the stages to this depth every block.
        depthKnob = value;
        for (ModulatedDelayStage& stage : stages) {
            stage.setDepth(value * 0.5f);
        }
        break;
    case kDelayTimeId:
        setLineDelays(value);
        break;
    default:
        // Ids 191 to 195 map to terms 0 to 4. The working level is copied from the block's stored
        // field rather than from value, so it is in stored units of 0..1.
        if (id >= kDirectLevelId && id < kDirectLevelId + kTerms) {
            const auto term = static_cast<std::size_t>(id - kDirectLevelId);
            levels[term] = data.*kLevels[term];
        }
        break;
    }
}

void delay::applySwitch(int id, bool on) {
    if (id == kStereoId) {
        // On means two channels; off means one.
        setChannelMode(on ? 2 : 1);
    } else if (id == kTapTempoId) {
        tapTempo();
    }
}

// The tap-tempo id always reads as on, and any other id reads as off.
bool delay::readSwitch(int id) { return id == kStereoId ? getChannelMode() == 2 : id == kTapTempoId; }

void delay::tapTempo() {
    const std::int64_t now = EngineClock::nowMs();
    const std::int64_t interval = now - lastTapMs;
    // The first press after preparation, a negative interval or a gap of 1000 ms or more only
    // records the time. For example, a stored 300 ms and presses 500 ms apart give (300 + 500) / 2
    // = 400 ms.
    if (tapPressed && interval >= 0 && interval < kTapWindowMs) {
        setParameter(kDelayTimeId, (data.delayTime + static_cast<float>(interval)) * 0.5f);
        reflectPanel();
    }
    tapPressed = true;
    lastTapMs = now;
}

void delay::reflectPanel() {
    ModulePanel* panel = getPanel();
    // Without a panel there is nothing to refresh.
    if (!panel) {
        return;
    }
    EngineGuiBridge& bridge = getHost().moduleGuiBridge();
    if (bridge.isGuiThread()) {
        bridge.reflect(panel, false);
    } else {
        bridge.postReflect(panel, false);
    }
}

void delay::setLineDelays(float milliseconds) noexcept {
    // The delay is the integer part of the time in samples: 300 ms at 48000 Hz gives 14400. Every
    // line and both channels get the same delay, including lines beyond the current count.
    const std::int32_t samples = integerPart(static_cast<double>(milliseconds) * getProcessingRate() * 0.001);
    for (std::array<qwxDelayline, 2>& pair : delayLines) {
        for (qwxDelayline& channelLine : pair) {
            channelLine.setDelay(samples);
        }
    }
}

void delay::prepareBlocks(float rate) {
    // The line count is fixed here. The loop below covers terms 0 through lines, so with 2 lines
    // the filters of terms 3 and 4 are not prepared.
    lines = tapCount();
    fedBack[0] = fedBack[1] = 0.0f;
    tapPressed = false;
    for (int j = 0; j <= lines; ++j) {
        const auto term = static_cast<std::size_t>(j);
        levels[term] = data.*kLevels[term];
        prepareFilter(lowPasses[term], data.*kLowPasses[term], rate);
        prepareFilter(highPasses[term], data.*kHighPasses[term], rate);
    }
    depthKnob = data.depth;
    ModulationSettings modulation{};
    // The modulation rate grows with the line count: 4 lines give 1.484 and 2 lines give 1.342.
    modulation.rate = 1.2f + 0.071f * static_cast<float>(lines);
    modulation.depth = data.depth;
    // One second of samples, truncated, so 44100 Hz gives lines of 44100 samples.
    const std::int32_t oneSecond = integerPart(rate);
    for (std::size_t k = 0; k < static_cast<std::size_t>(lines); ++k) {
        for (qwxDelayline& channelLine : delayLines[k]) {
            channelLine.resize(oneSecond);
        }
        stages[k].prepare(rate, &modulation);
    }
    // The delay is applied after the lines are resized, so setDelay works on lines of the new
    // size.
    setLineDelays(data.delayTime);
}

qwxGenfilter* delay::liveFilter(int recordOffset) noexcept {
    // Only terms 0..3 are searched, so the records of term 4 and any other offset return nullptr.
    for (std::size_t term = 0; term < kEditableTerms; ++term) {
        if (recordOffset == kLowPassOffsets[term]) {
            return &lowPasses[term];
        }
        if (recordOffset == kHighPassOffsets[term]) {
            return &highPasses[term];
        }
    }
    return nullptr;
}

float delay::processSample(float x, int channel) noexcept {
    const auto count = static_cast<std::size_t>(lines);
    std::array<float, kTerms> t{};
    // The input is summed with the previous sample's scaled last term for this channel.
    t[0] = x + fedBack[channel];
    for (std::size_t k = 1; k <= count; ++k) {
        // Each line delays the raw output of the line before it, because the modulation stages are
        // applied only in the next loop. The cascade itself is therefore unmodulated, and only the
        // terms and the feedback carry modulation.
        t[k] = delayLines[k - 1][channel].process(t[k - 1]);
    }
    for (std::size_t k = 1; k <= count; ++k) {
        t[k] = stages[k - 1].processSample(t[k], channel);
    }
    // The scaled value is both the next sample's feedback and what the last term adds to the sum,
    // so feedback also sets the last term's loudness.
    t[count] *= g;
    // Flushed, so that a decaying loop never fills the lines with subnormals.
    fedBack[channel] = tmn::flushDenormal(t[count]);
    float sum = 0.0f;
    for (std::size_t j = 0; j <= count; ++j) {
        // Each term is weighted by its level, then low-passed and high-passed, and then added to
        // the sum.
        sum += highPasses[j].processSample(channel, lowPasses[j].processSample(channel, levels[j] * t[j]));
    }
    return sum * wetGain + x * dryGain;
}

// Lanes 0..3 carry the stages and the terms 0..3; a fifth term runs alone. Count is the line count.
template <int Count>
inline __attribute__((always_inline)) void delay::processLanes(float* samples, int frames, int channel) noexcept {
    constexpr int kLanes = ModulatedDelayLanes::kLanes;
    // With Count 2, all three terms fit in lanes. Terms beyond kLanes run through the scalar
    // filters in the loop after the lane sum.
    constexpr int kTermLanes = std::min(Count + 1, kLanes);
    ModulatedDelayStage* stagePointers[Count] = {};
    qwxGenfilter* lows[kTermLanes] = {};
    qwxGenfilter* highs[kTermLanes] = {};
    tmn::FloatLanes levelLanes{};
    for (int k = 0; k < Count; ++k) {
        stagePointers[k] = &stages[static_cast<std::size_t>(k)];
    }
    for (int j = 0; j < kTermLanes; ++j) {
        lows[j] = &lowPasses[static_cast<std::size_t>(j)];
        highs[j] = &highPasses[static_cast<std::size_t>(j)];
        levelLanes[j] = levels[static_cast<std::size_t>(j)];
    }
    ModulatedDelayLanes staged;
    tmn::BiquadLanes<kLanes> low;
    tmn::BiquadLanes<kLanes> high;
    // The stage and filter states are loaded into lane objects before the loop and stored back
    // after it. This keeps the per-term objects current between blocks and for the scalar path.
    staged.load(stagePointers, Count, channel);
    low.load(lows, kTermLanes, channel);
    high.load(highs, kTermLanes, channel);
    // A local copy of the feedback, written back to fedBack once the loop ends.
    float back = fedBack[channel];
    for (int i = 0; i < frames; ++i) {
        // Taps are found at the start of each ModulatedDelayLanes::kChunk frames. The last,
        // shorter chunk passes only the frames that remain.
        if (i % ModulatedDelayLanes::kChunk == 0) {
            staged.findTaps(std::min(ModulatedDelayLanes::kChunk, frames - i));
        }
        const float x = samples[i];
        // t[0] is the cascade's input, t[k] the output of line k and then of its stage.
        float t[Count + 1];
        t[0] = x + back;
#pragma GCC unroll 5
        for (int k = 1; k <= Count; ++k) {
            t[k] = delayLines[static_cast<std::size_t>(k - 1)][channel].process(t[k - 1]);
        }
        tmn::FloatLanes delayed{};
#pragma GCC unroll 5
        for (int k = 0; k < Count; ++k) {
            delayed[k] = t[k + 1];
        }
        // As in processSample, the stages act on the raw line outputs after the whole cascade has
        // advanced.
        const tmn::FloatLanes out = staged.process<Count>(delayed);
#pragma GCC unroll 5
        for (int k = 1; k <= Count; ++k) {
            t[k] = out[k - 1];
        }
        t[Count] *= g;
        back = tmn::flushDenormal(t[Count]);
        tmn::FloatLanes termInputs{};
#pragma GCC unroll 5
        for (int j = 0; j < kTermLanes; ++j) {
            termInputs[j] = t[j];
        }
        const tmn::FloatLanes terms = high.process(low.process(levelLanes * termInputs));
        float sum = 0.0f;
#pragma GCC unroll 5
        for (int j = 0; j < kTermLanes; ++j) {
            sum += terms[j];
        }
#pragma GCC unroll 5
        for (int j = kTermLanes; j <= Count; ++j) {
            const auto term = static_cast<std::size_t>(j);
            sum += highPasses[term].processSample(channel, lowPasses[term].processSample(channel, levels[term] * t[j]));
        }
        samples[i] = sum * wetGain + x * dryGain;
    }
    fedBack[channel] = back;
    staged.store();
    low.store(lows, kTermLanes, channel);
    high.store(highs, kTermLanes, channel);
}

void delay::processLanesBaseline(float* samples, int frames, int channel) noexcept {
    // Any count other than 4 takes the two-line kernel; OnProcess calls this only for 2 or 4
    // lines.
    if (lines == kMaxLines) {
        processLanes<kMaxLines>(samples, frames, channel);
    } else {
        processLanes<2>(samples, frames, channel);
    }
}

// The same kernel is compiled with AVX2 enabled. processLanes is forced inline, so each wrapper
// gets its own copy for its instruction set.
__attribute__((target("avx2"))) void delay::processLanesWide(float* samples, int frames, int channel) noexcept {
    if (lines == kMaxLines) {
        processLanes<kMaxLines>(samples, frames, channel);
    } else {
        processLanes<2>(samples, frames, channel);
    }
}

void delay::OnProcess(float** channels, int frames, int channelCount) noexcept {
    const auto count = static_cast<std::size_t>(lines);
    ModulatedDelayStage* stagePointers[kMaxLines] = {};
    for (std::size_t k = 0; k < count; ++k) {
        // The stages are reset every block to the channel count and to half the stored depth.
        stages[k].reset(channelCount, depthKnob * 0.5f);
        stagePointers[k] = &stages[k];
    }
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        // The lane path needs a form other than Plain, a count of 2 or 4, and stages that fit this
        // channel. Otherwise the channel runs one sample at a time.
        if (form != tmn::LaneForm::Plain && (lines == 2 || lines == kMaxLines) &&
            ModulatedDelayLanes::fits(stagePointers, lines, c)) {
            if (form == tmn::LaneForm::WideLanes) {
                processLanesWide(samples, frames, c);
            } else {
                processLanesBaseline(samples, frames, c);
            }
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        // The stages are flushed once, after every channel has been processed.
        stages[k].flushState();
    }
}
