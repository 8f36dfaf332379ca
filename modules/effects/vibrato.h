#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/time_cores/modulated_delay_stage.h"
#include "dsp/time_cores/modulation_settings.h"
#include "modules/family/layout_module.h"

// The 64-byte preset-data block of vibrato (little-endian).
struct VibratoPresetData {
    ModulationSettings modulation;  // speed, depth, smoothing and the tube-mode switch
    std::uint8_t reserved[32];      // zero, kept
};
static_assert(std::is_standard_layout_v<VibratoPresetData>);
static_assert(sizeof(VibratoPresetData) == 64);
static_assert(offsetof(VibratoPresetData, modulation) == 0);
static_assert(offsetof(VibratoPresetData, reserved) == 32);

// A vibrato pedal: the signal read from a short delay line at a position a sine sweeps, wet only, in the stage's tube
// or plain mode. Mono by default; a switch makes it stereo.
class vibrato : public tmn::LayoutModule {
public:
    static constexpr int kSpeedId = 143;
    static constexpr int kDepthId = 144;
    static constexpr int kTubeId = 185;
    static constexpr int kSmoothingId = 189;
    static constexpr int kStereoId = 196;

    explicit vibrato(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The stage, read-only, for tests and panels.
    const ModulatedDelayStage& stage() const noexcept { return delayStage; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    bool readSwitch(int id) override;
    void prepareBlocks(float rate) override;

private:
    VibratoPresetData data{};        // the preset-data block
    ModulatedDelayStage delayStage;  // both channels
};
