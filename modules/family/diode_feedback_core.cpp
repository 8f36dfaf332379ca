/*
 * Sets up the diode-feedback core. The tone stack and a fixed diode curve are prepared, and both
 * gain pots are set up at the rate. The fed-back clipper samples that process carries between
 * samples are cleared.
 */
#include "modules/family/diode_feedback_core.h"

#include "dsp/amp_blocks/diode_settings.h"

namespace tmn {

namespace {

constexpr float kDiodeFeedbackCorePotOhms = 1000000.0f;
constexpr float kDiodeFeedbackCoreBrightFarads = 2.2e-10f;
constexpr float kDiodeFeedbackCoreNoLoad = -1.0f;

}  // namespace

void DiodeFeedbackCore::prepareBlocks(float rate, const TonestackSettings& toneRecord) {
    tonestack.prepare(&toneRecord, rate);
    // Value-initialised, so every settings field not assigned below is zero.
    DiodeSettings settings{};
    settings.threshold = 1.6f;
    settings.k = 25.0f;
    settings.normalise = 0;
    settings.type = 11;
    diode.prepare(&settings);
}

void DiodeFeedbackCore::setUpPots(float rate) {
    gainI.setup(0, true, rate, kDiodeFeedbackCorePotOhms, kDiodeFeedbackCoreBrightFarads, 1.0f,
                kDiodeFeedbackCoreNoLoad);
    gainII.setup(0, true, rate, kDiodeFeedbackCorePotOhms, kDiodeFeedbackCoreBrightFarads, 1.0f,
                 kDiodeFeedbackCoreNoLoad);
}

// Zeroing both channels makes the next sample's feedback term zero in process and processStereo.
void DiodeFeedbackCore::resetFeedback() noexcept {
    previous[0] = 0.0f;
    previous[1] = 0.0f;
}

}  // namespace tmn
