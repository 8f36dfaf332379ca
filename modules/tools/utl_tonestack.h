#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "modules/family/layout_module.h"

// The 212-byte preset-data block of utl_tonestack (little-endian).
struct UtlTonestackPresetData {
    TonestackSettings toneStack;  // bass (id 1), middle (id 2), treble (id 3), model; edited by the tone-stack dialog
    std::uint8_t reserved[64];    // zero, kept
};
static_assert(std::is_standard_layout_v<UtlTonestackPresetData>);
static_assert(sizeof(UtlTonestackPresetData) == 212);
static_assert(offsetof(UtlTonestackPresetData, toneStack) == 0);
static_assert(offsetof(UtlTonestackPresetData, reserved) == 148);

// One passive tone stack alone with its bass, middle and treble, so that the user can hear and tweak it. Mono by
// default.
class utl_tonestack : public tmn::LayoutModule {
public:
    static constexpr int kBassId = 1;
    static constexpr int kMiddleId = 2;
    static constexpr int kTrebleId = 3;

    explicit utl_tonestack(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    int OnGetDefaultChannels() override;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    UtlTonestackPresetData data{};
    qwxTonestack toneStack;  // holds its own copy of the settings record
};
