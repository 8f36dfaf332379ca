#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "modules/family/layout_module.h"
#include "modules/hosting/vst_host.h"

// The 10452-byte preset-data block of vsthost (little-endian).
struct VsthostPresetData {
    std::int32_t uniqueId;        // the hosted plug-in's unique id, 0 = none
    std::uint8_t name[64];        // its name, 8-bit text ending in a zero byte
    std::int32_t dataByteCount;   // bytes of the data area that hold the stored state
    std::int32_t parameterCount;  // 0: the data area holds a program chunk; n > 0: n float values
    std::uint8_t data[10240];     // the program chunk or the parameter values, from the start
    float inputLevel;             // id 202, dB
    float outputLevel;            // id 28, dB
    std::uint8_t reserved[128];   // zero, kept
};
static_assert(std::is_standard_layout_v<VsthostPresetData>);
static_assert(sizeof(VsthostPresetData) == 10452);
static_assert(offsetof(VsthostPresetData, name) == 4);
static_assert(offsetof(VsthostPresetData, dataByteCount) == 68);
static_assert(offsetof(VsthostPresetData, parameterCount) == 72);
static_assert(offsetof(VsthostPresetData, data) == 76);
static_assert(offsetof(VsthostPresetData, inputLevel) == 10316);
static_assert(offsetof(VsthostPresetData, outputLevel) == 10320);
static_assert(offsetof(VsthostPresetData, reserved) == 10324);

// Another maker's VST 2 plug-in in the chain, between an input and an output level. The block stores which plug-in
// (unique id and name) and its program state (its chunk, or else its parameter values), so that a preset brings the
// same plug-in back in the same state. Stereo by default.
class vsthost : public tmn::LayoutModule {
public:
    static constexpr int kInputLevelId = 202;
    static constexpr int kProgramId = 139;
    static constexpr int kManageId = 147;
    static constexpr int kMaxStoredBytes = static_cast<int>(sizeof(VsthostPresetData::data));
    static constexpr int kMaxStoredParams = kMaxStoredBytes / 4;

    explicit vsthost(tmn::ModuleHost* host);

    // Loads the stored plug-in once (a module that hosts one keeps it) with the stored state, then the two levels.
    void OnPrepare() override;
    // Refreshes identity and state from the plug-in, then answers a copy of the block.
    std::vector<std::uint8_t> OnGetPreset() override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    void OnMidi(int status, int data1, int data2) override;
    int OnGetDefaultChannels() override;

    // The hosted plug-in. GUI thread (isLoaded and isEditorOpen from any thread).
    qwxVSThost& host() noexcept { return plugin; }

protected:
    void applyFloat(int id, float value) override;
    void applyInt(int id, std::int32_t value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    // Gives the loaded plug-in the stored state, unless the stored counts describe more than the data area holds.
    void restoreState();
    // Stores the plug-in's chunk, or else its parameter values, in the data area.
    void storeState();

    qwxVSThost plugin;         // the hosted plug-in
    VsthostPresetData data{};  // the preset-data block
    float inputGain = 1.0f;    // linear, from the input level
    float outputGain = 1.0f;   // linear, from the output level
};
