#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "dsp/foundation/genfilter_settings.h"
#include "modules/effects/studio_reverb.h"

// The 200-byte preset-data block of fx_02 (little-endian).
struct Fx02PresetData {
    float length;                // id 24, reverb length in ms
    float amount;                // id 162, percent wet
    float preDelay;              // id 140, ms
    GenfilterSettings colour1;   // colouring filter 1
    GenfilterSettings colour2;   // colouring filter 2
    GenfilterSettings colour3;   // colouring filter 3
    float echoFeedback;          // id 142, knob 0-10
    float echoAmount;            // id 72, dB
    float echoTime;              // id 70, ms
    GenfilterSettings echoLoop;  // low pass in the echo loop
    std::uint8_t reserved[32];   // zero, kept
};
static_assert(std::is_standard_layout_v<Fx02PresetData>);
static_assert(sizeof(Fx02PresetData) == 200);
static_assert(offsetof(Fx02PresetData, length) == 0);
static_assert(offsetof(Fx02PresetData, amount) == 4);
static_assert(offsetof(Fx02PresetData, preDelay) == 8);
static_assert(offsetof(Fx02PresetData, colour1) == 12);
static_assert(offsetof(Fx02PresetData, colour2) == 48);
static_assert(offsetof(Fx02PresetData, colour3) == 84);
static_assert(offsetof(Fx02PresetData, echoFeedback) == 120);
static_assert(offsetof(Fx02PresetData, echoAmount) == 124);
static_assert(offsetof(Fx02PresetData, echoTime) == 128);
static_assert(offsetof(Fx02PresetData, echoLoop) == 132);
static_assert(offsetof(Fx02PresetData, reserved) == 168);

// The compact studio reverb with an echo: per channel a pre-delay and the compact reverb core, three colouring
// filters and a dry/wet mix; a feedback delay with a low pass in its loop feeds the reverb's input (never the dry
// path). Stereo by default.
class fx_02 : public tmn::StudioReverb {
public:
    static constexpr int kEchoTimeId = 70;
    static constexpr int kEchoAmountId = 72;
    static constexpr int kEchoFeedbackId = 142;

    explicit fx_02(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    void OnUnprepare() override;

    const qwxDelayline* echoLine(int channel) const noexcept { return echoLines[channel].get(); }
    const qwxGenfilter& echoLoopFilter() const noexcept { return echoLoop; }
    float echoGainFactor() const noexcept { return echoGain; }
    float echoFeedbackGain() const noexcept { return echoFeedbackFactor; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Fx02PresetData data{};                       // the preset-data block
    qwxGenfilter echoLoop;                       // from data.echoLoop, per-channel state
    std::unique_ptr<qwxDelayline> echoLines[2];  // per channel, only while prepared
    float echoStates[2] = {0.0f, 0.0f};          // previous sample's echo per channel
    float echoFeedbackFactor = 0.0f;             // echo feedback x 0.1
    float echoGain = 0.0f;                       // gainFromDb(echo amount); 0 at the lowest float
};
