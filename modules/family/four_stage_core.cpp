/*
 * Prepares the four-stage core's fixed blocks and computes the presence shelf from a knob. prepare
 * sets every owned block at the module rate and then clears the filter states. flushState ends
 * each block for the three filters that the steps run unflushed.
 */
#include "modules/family/four_stage_core.h"

#include <algorithm>

namespace tmn {

namespace {

constexpr float kGainPotOhms = 1000000.0f;
constexpr float kGainPotFarads = 1e-9f;
constexpr float kDividerOhms = 430000.0f;
constexpr float kDividerFarads = 1e-9f;
constexpr float kDividerPosition = 0.24f;
constexpr float kFourStageCoreNoLoad = -1.0f;
constexpr float kFourStageCoreSlope = 0.5f;

}  // namespace

PresenceFilter presenceToFilter(float knob) noexcept {
    const float position = 0.1f * knob;
    // For example, knob 5 gives position 0.5 and R = 12500 + 22000 = 34500 ohm. The corner is then
    // 1 / (34500 x 1.8849555e-8), about 1538 Hz, and the gain is 3 - 10 = -7 dB. The 1 ohm floor
    // only acts for a position below about -0.88.
    const float ohms = std::max(1.0f, position * 25000.0f + 22000.0f);
    return {position * 6.0f - 10.0f, 1.0f / (ohms * 1.8849555e-8f)};
}

void FourStageCore::prepare(float rate, const TonestackSettings& toneRecord, float gainKnob) {
    gainControl.setup(0, true, rate, kGainPotOhms, kGainPotFarads, 0.1f * gainKnob, kFourStageCoreNoLoad);
    tonestack.prepare(&toneRecord, rate);
    fixedDivider.setup(1, false, rate, kDividerOhms, kDividerFarads, kDividerPosition, kFourStageCoreNoLoad);
    lowPass.setLowPass(rate, 17000.0f, kFourStageCoreSlope);
    lowShelf.setLowShelf(rate, 147.0f, -3.6f, kFourStageCoreSlope);
    // The module-set last shelf is cleared along with the two fixed filters, so all three start
    // from zero state.
    for (qwxGenfilter* filter : {&lowShelf, &lowPass, &shelf}) {
        filter->clearState();
    }
}

void FourStageCore::flushState() noexcept {
    lowShelf.flushState();
    lowPass.flushState();
    shelf.flushState();
}

}  // namespace tmn
