#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tremolo.h"
#include "dsp/amp_blocks/tremolo_settings.h"
#include "modules/family/layout_module.h"

// The 104-byte preset-data block of fx_tremolo (little-endian).
struct FxTremoloPresetData {
    TremoloSettings tremolo;    // speed, depth, speed up and down, curve shape, tube-mode switch
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<FxTremoloPresetData>);
static_assert(sizeof(FxTremoloPresetData) == 104);
static_assert(offsetof(FxTremoloPresetData, tremolo) == 0);
static_assert(offsetof(FxTremoloPresetData, reserved) == 40);

// A tremolo pedal: the level follows a gain curve read at a two-speed oscillator phase (plain mode), or the curve
// moves the operating point of a 12AX7 stage (tube mode). Channel 1 starts in step with channel 0. Mono by default.
class fx_tremolo : public tmn::LayoutModule {
public:
    static constexpr int kDepthId = 166;
    static constexpr int kSpeedId = 167;
    static constexpr int kTubeId = 185;
    static constexpr int kSpeedUpId = 187;
    static constexpr int kSpeedDownId = 188;
    // A set of the depth reaches the curve at this share; a preparation applies the stored depth in full.
    static constexpr float kDepthShare = 0.75f;

    explicit fx_tremolo(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The tremolo, read-only, for tests and panels.
    const qwxTremolo& modulator() const noexcept { return tremolo; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    FxTremoloPresetData data{};  // the preset-data block
    qwxTremolo tremolo;          // curve, phases per channel and the 12AX7 stage
};
