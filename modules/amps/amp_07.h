#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/four_stage_core.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 2408-byte preset-data block of amp_07 (little-endian). The Orange channel (types A, B, C) and the Red channel
// (types D, E) keep their own knob values; the knobs address the active channel's.
struct Amp07PresetData {
    float redGain;                      // knob 0-10, id 106 while Red
    float orangeGain;                   // knob 0-10, id 106 while Orange
    TubeParameters firstStage;          // V1
    TubeParameters firstStageClean;     // V1c, type B
    TubeParameters secondStage;         // V2
    TubeParameters secondStageClean;    // V2c, type B
    TubeParameters thirdStage;          // V3, oversampled
    TubeParameters fourthStage;         // V4, oversampled
    TubeParameters fourthStageClean;    // V4c, type B
    TonestackSettings orangeTonestack;  // bass, middle, treble: ids 1, 2, 3 while Orange
    TonestackSettings redTonestack;     // bass, middle, treble: ids 1, 2, 3 while Red
    float orangePresence;               // knob 0-10, id 199 while Orange
    float redPresence;                  // knob 0-10, id 199 while Red
    float orangeDrive;                  // knob 0-10, id 23 while Orange
    float redDrive;                     // knob 0-10, id 23 while Red
    std::int32_t channelType;           // 0 to 4 = A to E; ids 180, 181, 182, 183, 198 select it
    TubeParameters positiveInput;       // V5a, phase inverter (positive input)
    TubeParameters negativeInput;       // V5b, phase inverter (negative input)
    TubeParameters outputStage;         // V6, push-pull pentodes
    PowerSupplySlot supply;             // power supply
    float outputLevel;                  // id 28, dB
    TransformerSlot transformer;        // output transformer size word
    float feedbackCoefficient;          // scales the loop gain; negative inverts the feedback
    std::uint8_t reserved[128];         // zero, kept
};
static_assert(std::is_standard_layout_v<Amp07PresetData>);
static_assert(sizeof(Amp07PresetData) == 2408);
static_assert(offsetof(Amp07PresetData, orangeGain) == 4);
static_assert(offsetof(Amp07PresetData, firstStage) == 8);
static_assert(offsetof(Amp07PresetData, firstStageClean) == 188);
static_assert(offsetof(Amp07PresetData, secondStage) == 368);
static_assert(offsetof(Amp07PresetData, secondStageClean) == 548);
static_assert(offsetof(Amp07PresetData, thirdStage) == 728);
static_assert(offsetof(Amp07PresetData, fourthStage) == 908);
static_assert(offsetof(Amp07PresetData, fourthStageClean) == 1088);
static_assert(offsetof(Amp07PresetData, orangeTonestack) == 1268);
static_assert(offsetof(Amp07PresetData, redTonestack) == 1416);
static_assert(offsetof(Amp07PresetData, orangePresence) == 1564);
static_assert(offsetof(Amp07PresetData, redPresence) == 1568);
static_assert(offsetof(Amp07PresetData, orangeDrive) == 1572);
static_assert(offsetof(Amp07PresetData, redDrive) == 1576);
static_assert(offsetof(Amp07PresetData, channelType) == 1580);
static_assert(offsetof(Amp07PresetData, positiveInput) == 1584);
static_assert(offsetof(Amp07PresetData, negativeInput) == 1764);
static_assert(offsetof(Amp07PresetData, outputStage) == 1944);
static_assert(offsetof(Amp07PresetData, supply) == 2124);
static_assert(offsetof(Amp07PresetData, outputLevel) == 2204);
static_assert(offsetof(Amp07PresetData, transformer) == 2208);
static_assert(offsetof(Amp07PresetData, feedbackCoefficient) == 2276);
static_assert(offsetof(Amp07PresetData, reserved) == 2280);

// A two-channel amplifier: five circuit types over one set of ten valve stages. The four-stage preamp path with the
// stages, shelf, gain pot, tone stack and last filter the type selects, a drive control, then the power section with
// a negative-feedback loop (through a presence network in the Orange types).
class amp_07 : public tmn::LayoutModule {
public:
    // The channel types, as stored.
    enum ChannelType : std::int32_t { kTypeA = 0, kTypeB = 1, kTypeC = 2, kTypeD = 3, kTypeE = 4 };
    // Valve stages, in record order.
    enum Stage : int {
        kFirst,
        kFirstClean,
        kSecond,
        kSecondClean,
        kThird,
        kFourth,
        kFourthClean,
        kPositiveInput,
        kNegativeInput,
        kOutput,
        kStageCount
    };

    explicit amp_07(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Recomputes the routing from a channel type; a type outside 0 to 4 routes as type A. Stores nothing. GUI thread
    // under engineLock (a type handler or the preparation).
    void setChannelType(std::int32_t type) noexcept;

    // Live blocks and cached values, read-only, for tests and panels. GUI thread.
    std::int32_t routedType() const noexcept { return route; }
    bool orangeRouted() const noexcept { return route <= kTypeC; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const tmn::FourStageCore& orangePath() const noexcept { return path; }
    const qwxTonestack& redToneStack() const noexcept { return redTonestack; }
    const qwxSignalSplit& redGainPot() const noexcept { return redGain; }
    const qwxSignalSplit& orangeDrivePot() const noexcept { return orangeDrive; }
    const qwxSignalSplit& orangeBrightDrivePot() const noexcept { return orangeBrightDrive; }
    const qwxSignalSplit& redDrivePot() const noexcept { return redDrive; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }
    const qwxGenfilter& cleanInputShelf() const noexcept { return cleanShelf; }
    const qwxGenfilter& redPresenceShelf() const noexcept { return redPresence; }
    const qwxGenfilter& modernShelf() const noexcept { return modernHighShelf; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    float readFloat(int id) override;
    bool readSwitch(int id) override;
    void prepareBlocks(float rate) override;

private:
    // The stored field a knob addresses in the active channel.
    int activeFieldOffset(int id) const noexcept;
    qwxTonestack& activeToneStack() noexcept { return orangeRouted() ? path.toneStack() : redTonestack; }
    // The feedback multiplier of the routed type: 1, 2 or 0 times k x t.
    float feedbackMultiplier() const noexcept;

    Amp07PresetData data{};                  // the preset-data block
    std::array<qwxTube, kStageCount> tubes;  // the valve stages, from the records in block order
    tmn::FourStageCore path;                 // TS-O, F2, F3, P0, P1 and F5 (its last shelf)
    qwxTonestack redTonestack;               // TS-R
    qwxGenfilter cleanShelf;                 // F1, low shelf after the first stage in type B
    qwxGenfilter redPresence;                // F4, Red presence shelf
    qwxGenfilter modernHighShelf;            // F6, high shelf after the Orange tone stack in type C
    qwxSignalSplit redGain;                  // P2, Red gain pot
    qwxSignalSplit orangeDrive;              // P3, Orange drive as a plain divider (types A, C)
    qwxSignalSplit orangeBrightDrive;        // P4, Orange drive with its bright network (type B)
    qwxSignalSplit redDrive;                 // P5, Red drive as a plain divider
    qwxSignalSplit presence;                 // P6, Orange presence network in the feedback loop
    qwxRectifier rectifier;                  // from data.supply
    qwxTransformer transformer;              // from data.transformer
    tmn::PowerSection section;               // phase inverter, output stage, sag, transformer and loop
    std::int32_t route = kTypeA;             // the routed channel type, 0 to 4
    float outputGain = 1.0f;                 // gainFromDb(level - 30)
};
