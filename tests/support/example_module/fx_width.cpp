/*
 * Implements the width example as a LayoutModule. Two layout fields bind the width and invert
 * words of the preset block to their ids. The applied values are cached as a side gain and a sign,
 * and OnProcess uses them to rescale the side signal.
 */
#include "tests/support/example_module/fx_width.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace tmn;
using FxWidthData = FxWidthPresetData;

constexpr std::array<LayoutField, 2> kFxWidthLayout{
    floatField(TMN_FIELD(FxWidthData, width), fx_width::kWidthId, 5.0f),
    switchField(TMN_FIELD(FxWidthData, invert), fx_width::kInvertId, false),
};
static_assert(fitsBlock(kFxWidthLayout, sizeof(FxWidthData)));

constexpr std::array<int, 2> kFxWidthResends{fx_width::kWidthId, fx_width::kInvertId};

// The width knob's ends; a stored word outside them counts as the nearer end.
constexpr float kFxWidthMinimum = 0.0f;
constexpr float kFxWidthMaximum = 10.0f;

}  // namespace

fx_width::fx_width(tmn::ModuleHost* host)
    : LayoutModule(host, "fx_width", kFxWidthLayout, kFxWidthResends, blockBytes(data), {}) {
    finishConstruction();
}

int fx_width::OnGetDefaultChannels() { return 2; }

void fx_width::applyFloat(int id, float value) {
    if (id == kWidthId) {
        // A non-finite value falls back to 5; a knob of 7.5 gives side 1.5, and a knob of 0 gives
        // 0, a mono mix.
        const float knob = std::isfinite(value) ? std::clamp(value, kFxWidthMinimum, kFxWidthMaximum) : 5.0f;
        side = knob / 5.0f;
    }
}

void fx_width::applySwitch(int id, bool on) {
    if (id == kInvertId) {
        sign = on ? -1.0f : 1.0f;
    }
}

void fx_width::prepareBlocks(float) {}

void fx_width::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount < 2) {
        for (int i = 0; i < frames; ++i) {
            channels[0][i] *= sign;
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        // With side 1 the sums restore the inputs. L 1 and R 0 at side 2 give mid 0.5 and side
        // 1.0, so L becomes 1.5 and R becomes -0.5.
        const float mid = 0.5f * (channels[0][i] + channels[1][i]);
        const float sideSignal = 0.5f * (channels[0][i] - channels[1][i]) * side;
        channels[0][i] = sign * (mid + sideSignal);
        channels[1][i] = sign * (mid - sideSignal);
    }
}
