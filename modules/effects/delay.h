#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/foundation/lane_form.h"
#include "dsp/time_cores/delayline.h"
#include "dsp/time_cores/modulated_delay_stage.h"
#include "modules/family/layout_module.h"

// The 460-byte preset-data block of delay and delay2 (little-endian). Term 0 is the undelayed input of the cascade,
// term k the output of its k-th line; each term has a level and a low-pass and high-pass filter.
struct DelayPresetData {
    float directLevel;                 // id 191 (stored value x 0.1), linear
    float tap1Level;                   // id 192
    float tap2Level;                   // id 193, refused by delay2
    float tap3Level;                   // id 194, refused by delay2
    float tap4Level;                   // no parameter
    float feedback;                    // id 142, knob 0-10
    float delayTime;                   // id 190, ms
    GenfilterSettings directLowPass;   // low pass of term 0
    GenfilterSettings tap1LowPass;     // of term 1
    GenfilterSettings tap2LowPass;     // of term 2
    GenfilterSettings tap3LowPass;     // of term 3
    GenfilterSettings tap4LowPass;     // of term 4
    GenfilterSettings directHighPass;  // high pass of term 0
    GenfilterSettings tap1HighPass;    // of term 1
    GenfilterSettings tap2HighPass;    // of term 2
    GenfilterSettings tap3HighPass;    // of term 3
    GenfilterSettings tap4HighPass;    // of term 4
    float depth;                       // id 144, modulation knob 0-10
    float mix;                         // id 141, dry/wet in percent
    std::uint8_t reserved[64];         // zero, kept
};
static_assert(std::is_standard_layout_v<DelayPresetData>);
static_assert(sizeof(DelayPresetData) == 460);
static_assert(offsetof(DelayPresetData, directLevel) == 0);
static_assert(offsetof(DelayPresetData, tap4Level) == 16);
static_assert(offsetof(DelayPresetData, feedback) == 20);
static_assert(offsetof(DelayPresetData, delayTime) == 24);
static_assert(offsetof(DelayPresetData, directLowPass) == 28);
static_assert(offsetof(DelayPresetData, tap4LowPass) == 172);
static_assert(offsetof(DelayPresetData, directHighPass) == 208);
static_assert(offsetof(DelayPresetData, tap4HighPass) == 352);
static_assert(offsetof(DelayPresetData, depth) == 388);
static_assert(offsetof(DelayPresetData, mix) == 392);
static_assert(offsetof(DelayPresetData, reserved) == 396);

// A multi-tap echo: the input plus the fed-back last tap runs through a cascade of equal one-second lines; the
// cascade's input and every line's output are terms with a level, a low pass and a high pass, and every delayed term
// passes a modulation stage. The last term, scaled by the feedback gain, returns to the input. Tap tempo sets the
// delay time from the interval between two presses. Mono by default; a switch makes it stereo.
class delay : public tmn::LayoutModule {
public:
    static constexpr int kMaxLines = 4;
    static constexpr int kTerms = kMaxLines + 1;
    static constexpr int kMixId = 141;
    static constexpr int kFeedbackId = 142;
    static constexpr int kDepthId = 144;
    static constexpr int kDelayTimeId = 190;
    static constexpr int kDirectLevelId = 191;
    static constexpr int kStereoId = 196;
    static constexpr int kTapTempoId = 197;
    // Presses further apart than this only record their time.
    static constexpr std::int64_t kTapWindowMs = 1000;

    explicit delay(tmn::ModuleHost* host);

    // The number of delay lines T.
    virtual int tapCount() const noexcept;

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // The low and high pass of terms 0..3, for the filter editor. GUI thread.
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    int lineCount() const noexcept { return lines; }
    float feedbackGain() const noexcept { return g; }
    float wetGainFactor() const noexcept { return wetGain; }
    float dryGainFactor() const noexcept { return dryGain; }
    float termLevel(int term) const noexcept { return levels[static_cast<std::size_t>(term)]; }
    const qwxDelayline& line(int k, int channel) const noexcept {
        return delayLines[static_cast<std::size_t>(k)][channel];
    }
    const ModulatedDelayStage& stage(int k) const noexcept { return stages[static_cast<std::size_t>(k)]; }
    const qwxGenfilter& lowPass(int term) const noexcept { return lowPasses[static_cast<std::size_t>(term)]; }
    const qwxGenfilter& highPass(int term) const noexcept { return highPasses[static_cast<std::size_t>(term)]; }
    float fedBackSample(int channel) const noexcept { return fedBack[channel]; }

    // How OnProcess runs (the fastest the processor has unless set); every form gives the same bits. Test thread,
    // before processing.
    void setLaneForm(tmn::LaneForm wanted) noexcept { form = tmn::supportedLaneForm(wanted); }

protected:
    // For delay2: its own table (the same block, fewer ids) and registry name.
    delay(tmn::ModuleHost* host, const char* registryName, tmn::PresetLayout layout);
    // The table of a module with the given number of lines.
    static tmn::PresetLayout layoutWithLines(int lineCount) noexcept;

    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    bool readSwitch(int id) override;
    float toStoredWord(int id, float value) override;
    float fromStoredWord(int id, float word) override;
    void prepareBlocks(float rate) override;

private:
    // A press of the tap-tempo switch: two presses less than a second apart set the delay time to the mean of the
    // old time and the interval. Under engineLock, GUI thread or a mapped switch on the host's audio thread.
    void tapTempo();
    // Asks the panel to re-read its controls: at once on the GUI thread, else posted (real-time safe).
    void reflectPanel();
    // The delay of every line from a delay time in ms.
    void setLineDelays(float milliseconds) noexcept;
    float processSample(float x, int channel) noexcept;
    // A block of one channel with the stages, and the term filters 0..3, in lanes; the kernel for two or four lines
    // and its baseline and AVX2 compilations.
    template <int Count>
    void processLanes(float* samples, int frames, int channel) noexcept;
    void processLanesBaseline(float* samples, int frames, int channel) noexcept;
    void processLanesWide(float* samples, int frames, int channel) noexcept;

    DelayPresetData data{};                                         // the preset-data block
    std::array<std::array<qwxDelayline, 2>, kMaxLines> delayLines;  // per line, per channel; one second each
    std::array<ModulatedDelayStage, kMaxLines> stages;              // per line, both channels
    std::array<qwxGenfilter, kTerms> lowPasses;                     // per term, per-channel state
    std::array<qwxGenfilter, kTerms> highPasses;                    // per term, per-channel state
    std::array<float, kTerms> levels{};                             // working copy of the term levels
    int lines = 0;                                                  // T, fixed at preparation
    float g = 0.0f;                                                 // feedback gain, feedback x 0.1
    float wetGain = 0.0f;                                           // mix x 0.01
    float dryGain = 1.0f;                                           // 1 - wet gain
    float depthKnob = 0.0f;                                         // stored depth, for the per-block reset
    float fedBack[2] = {0.0f, 0.0f};                                // last term of the previous sample per channel
    bool tapPressed = false;                                        // a press since preparation
    std::int64_t lastTapMs = 0;                                     // engine clock of that press
    tmn::LaneForm form = tmn::fastestLaneForm();                    // how OnProcess runs
};
