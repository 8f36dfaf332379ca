#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/time_cores/phaser.h"
#include "dsp/time_cores/phaser_settings.h"
#include "modules/family/layout_module.h"

// The 120-byte preset-data block of fx_03 (little-endian): the phaser's own record, then reserved bytes.
struct Fx03PresetData {
    PhaserSettings phaser;      // ids 29, 30, 31, 142, 144, 145, 163 (colour gain); waveform is id 185
    std::uint8_t reserved[16];  // zero, kept
};
static_assert(std::is_standard_layout_v<Fx03PresetData>);
static_assert(sizeof(Fx03PresetData) == 120);
static_assert(offsetof(Fx03PresetData, phaser) == 0);
static_assert(offsetof(Fx03PresetData, phaser.waveform) == 28);
static_assert(offsetof(Fx03PresetData, phaser.colourFilter) == 36);
static_assert(offsetof(Fx03PresetData, phaser.colourFilter.gain) == 40);
static_assert(offsetof(Fx03PresetData, reserved) == 104);

// The phaser stomp box: one stereo phaser whose sweep runs as a sine (the phaser's stereo form) or a ramp (its
// blended form); any other stored sweep mode passes the signal. Stereo by default. OnProcess runs on the audio thread;
// the parameter handlers on the GUI thread or, for the mappable ids, on the host's audio thread; all under engineLock.
class fx_03 : public tmn::LayoutModule {
public:
    static constexpr int kFromFrequencyId = 29;
    static constexpr int kToFrequencyId = 30;
    static constexpr int kRateId = 31;
    static constexpr int kFeedbackId = 142;
    static constexpr int kDepthId = 144;
    static constexpr int kStereoId = 145;
    static constexpr int kColourGainId = 163;
    static constexpr int kSineId = 185;

    explicit fx_03(tmn::ModuleHost* host);

    int OnGetDefaultChannels() override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // The phaser's colouring filter, for the filter editor. GUI thread.
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // The live phaser, read-only, for tests.
    const qwxPhaser& livePhaser() const noexcept { return phaser; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    bool readSwitch(int id) override;
    void prepareBlocks(float rate) override;

private:
    Fx03PresetData data{};     // the preset-data block
    qwxPhaser phaser;          // both channels
    std::int32_t sweepMode{};  // working copy of the stored sweep mode: 0 sine, 1 ramp, else pass
    int seenChannels = 0;      // channel count of the last block; 0 after preparation
};
