/*
 * Prepares the power section's valve stages, supply, transformer and optional presence network
 * from their stored records, and derives the feedback loop gain k that the header's per-sample
 * steps use. prepare sets the blocks up in a fixed order: both phase-inverter halves first, then
 * their link and the alike check, then the output valve stage, and only then the output-stage
 * choice, which reads that stage's configuration. setPresence only moves an existing presence
 * network.
 */
#include "modules/family/power_section.h"

#include <algorithm>
#include <cmath>

#include "modules/family/layout_module.h"

namespace tmn {

PowerSection::PowerSection(const PowerSectionConfig& config, qwxTube& positiveInput, qwxTube& negativeInput,
                           qwxTube& output, qwxRectifier& supply, qwxTransformer& transformer,
                           qwxSignalSplit* presence) noexcept
    : config(config),
      positiveInput(positiveInput),
      negativeInput(negativeInput),
      output(output),
      supply(supply),
      transformer(transformer),
      presence(presence) {}

void PowerSection::prepare(float rate, const Records& records, float presenceKnob, float feedbackCoefficient) {
    LayoutModule::prepareTube(positiveInput, records.positiveInput, rate);
    LayoutModule::prepareTube(negativeInput, records.negativeInput, rate);
    // The link and the alike check come after both halves are prepared, so they see the prepared
    // stages.
    qwxTube::linkPhaseInverter(negativeInput, positiveInput);
    halvesAlike = qwxTube::oversampledStepsAlike(positiveInput, negativeInput);
    LayoutModule::prepareTube(output, records.output, rate);
    // Must follow the output stage's preparation: the push-pull or single-ended choice is read
    // from the prepared stage.
    outputStage.prepare(output);
    supply.prepare(rate, &records.supply);
    // The transformer's last argument is true only when the output record's configuration is
    // single-ended.
    transformer.prepare(&records.transformer, rate, records.output.configuration == kTubeConfigSingleEnded);
    if (presence != nullptr) {
        const PresenceNetwork& network = config.presence;
        presence->setup(1, network.taper, rate, network.potOhms, network.capacitanceFarads, 0.1f * presenceKnob,
                        network.loadOhms);
    }
    // Clears the fed-back signal, so the first sample after preparation sees no feedback.
    fb[0] = 0.0f;
    fb[1] = 0.0f;

    // Example with BothHalves: G1 L1 = 2, G2 L2 = 3, G3 L3 = 4 give h = 4 x 5 = 20, and gainFactor
    // 1 with coefficient 2 gives k = 0.9 / 20 x 1 x 2 = 0.09.
    const float outputGain = output.stageGain() * output.outputGain();
    float h = 0.0f;
    if (config.gainForm == FeedbackGainForm::BothHalves) {
        h = outputGain * (positiveInput.stageGain() * positiveInput.outputGain() +
                          negativeInput.stageGain() * negativeInput.outputGain());
    } else {
        h = outputGain * positiveInput.stageGain() * positiveInput.outputGain();
    }
    // A zero h would divide by zero below; counting it as 1 keeps k finite.
    if (h == 0.0f) {
        h = 1.0f;
    }
    // A NaN or infinite coefficient gives k = 0, no feedback; a finite one is limited, so 15
    // counts as 10 and -12 as -10.
    const float coefficient = std::isfinite(feedbackCoefficient)
                                  ? std::clamp(feedbackCoefficient, -kMaxFeedbackCoefficient, kMaxFeedbackCoefficient)
                                  : 0.0f;
    loopGain = 0.9f / h * config.gainFactor * coefficient;
}

void PowerSection::setPresence(float knob) noexcept {
    if (presence != nullptr) {
        presence->setPosition(0.1f * knob);
    }
}

}  // namespace tmn
