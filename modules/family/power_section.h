#pragma once

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/denormals.h"
#include "dsp/foundation/lane_pair.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/quad_oversampled.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/output_stage.h"
#include "modules/family/power_section_config.h"
#include "modules/family/preset_layout.h"
#include "modules/family/stereo_frames.h"
#include "modules/family/supply_sag.h"

namespace tmn {

// The power half of an amplifier: a long-tailed-pair phase inverter of two oversampled triodes, the output stage, the
// drain-first supply sag, the output transformer and the negative-feedback loop, optionally through a presence
// network. The section holds references to the module's blocks (the valve stages stay in the module's array in
// record order) and owns only the loop gain and the feedback signal. prepare and setPresence run on the GUI thread
// under the engine lock; the per-sample steps on the audio thread. A module calls process, or the steps one by one
// in the same order where it puts something between two of them.
class PowerSection {
public:
    // The feedback editor's range of the coefficient's magnitude; a stored coefficient beyond it counts as its end.
    static constexpr float kMaxFeedbackCoefficient = 10.0f;
    // What a read limits a stored feedback coefficient to: the feedback editor's range.
    static constexpr WordRange kFeedbackCoefficientRange{-kMaxFeedbackCoefficient, kMaxFeedbackCoefficient};

    // The stored records the section's blocks are prepared from, members of the module's block.
    struct Records {
        const TubeParameters& positiveInput;  // V1
        const TubeParameters& negativeInput;  // V2
        const TubeParameters& output;         // V3
        PowerSupplySettings& supply;
        const TransformerSettings& transformer;
    };
    // The phase inverter's two outputs for the output stage.
    struct PhaseInverterOutput {
        float a;  // 6.35 x the positive-input half
        float b;  // the negative-input half
    };

    // presence is null when the configuration has no presence network.
    PowerSection(const PowerSectionConfig& config, qwxTube& positiveInput, qwxTube& negativeInput, qwxTube& output,
                 qwxRectifier& supply, qwxTransformer& transformer, qwxSignalSplit* presence) noexcept;

    // Prepares the valve stages, links the phase inverter (the positive-input stage's partner becomes the
    // negative-input stage), prepares supply and transformer, sets the presence network up at 0.1 x presenceKnob,
    // clears the feedback and computes the loop gain from the feedback coefficient (limited to the editor's range; a
    // non-finite one counts as 0).
    void prepare(float rate, const Records& records, float presenceKnob, float feedbackCoefficient);
    // Moves the presence network to 0.1 x knob.
    void setPresence(float knob) noexcept;

    // One sample of channel c: input u, answers the transformer output t.
    float process(float u, int c) noexcept {
        const float s0 = supply.supply(c);
        const SupplyNodes nodes = advanceSupply(s0, c);
        runFeedbackNetwork(c);
        const PhaseInverterOutput phases = invertPhase(u, nodes.w1, c);
        const float o = driveOutputStage(phases, config.rowBlend == OutputRowBlend::Supply ? s0 : nodes.w1, c);
        sag(o, c);
        const float t = transform(o, s0, c);
        closeLoop(t, c);
        return t;
    }

    // The steps of process, in order.
    SupplyNodes advanceSupply(float s, int c) noexcept { return advanceSupplyNodes(supply, c, s, config.supplyNodes); }
    // fb passes the presence network's weighted mix; nothing without a network.
    void runFeedbackNetwork(int c) noexcept {
        if (presence != nullptr) {
            fb[c] = presence->weightedMix(c, fb[c]);
        }
    }
    PhaseInverterOutput invertPhase(float u, float w1, int c) noexcept {
        const float g1 = positiveInput.processOversampled(c, 0.157f * (u - fb[c]), w1);
        const float g2 = negativeInput.processOversampled(c, fb[c] - u, w1);
        return {6.35f * g1, g2};
    }
    // A mono block (channel 0 only) between beginMonoBlock and endMonoBlock may use invertPhaseMono. Where the
    // negative-input half's step does the positive-input half's channel-1 arithmetic (alike records), its channel-0
    // state moves into the positive-input half's free channel 1 for the block, and both halves run as the lanes of
    // one stereo step; the results are the same as invertPhase's on channel 0, and every state is back in place at
    // the end of the block.
    void beginMonoBlock() noexcept {
        if (halvesAlike) {
            qwxTube::exchangeChannelState(positiveInput, 1, negativeInput, 0);
        }
    }
    void endMonoBlock() noexcept { beginMonoBlock(); }
    PhaseInverterOutput invertPhaseMono(float u, float w1) noexcept {
        if (!halvesAlike) {
            return invertPhase(u, w1, 0);
        }
        const __m128 g =
            positiveInput.processStereoOversampled(tube_lanes::pair(0.157f * (u - fb[0]), fb[0] - u), _mm_set1_ps(w1));
        return {6.35f * _mm_cvtss_f32(g), tube_lanes::lane1(g)};
    }
    float driveOutputStage(const PhaseInverterOutput& phases, float w, int c) noexcept {
        return outputStage.process(phases.a, phases.b, w, c);
    }
    void sag(float o, int c) noexcept { drainThenCharge(supply, c, o); }
    float transform(float o, float s0, int c) noexcept {
        return transformer.processSample(config.transformerInputScale * o, c, s0);
    }
    // fb = multiplier x k x t for the next sample.
    void closeLoop(float t, int c, float multiplier = 1.0f) noexcept { fb[c] = multiplier * loopGain * t; }

    // The steps for channels 0 and 1 at once, on lanes 0 and 1: each lane does exactly the arithmetic of its
    // channel's step, so the results are the same to the bit.
    struct StereoPhases {
        __m128 a;  // 6.35 x the positive-input half
        __m128 b;  // the negative-input half
    };
    StereoSupplyNodes advanceStereoSupply(__m128 s) noexcept {
        return advanceStereoSupplyNodes(supply, s, config.supplyNodes);
    }
    // Also answers the feedback signal, for invertPhaseStereo's third argument.
    __m128 runFeedbackNetworkStereo() noexcept {
        const __m128 feedback = loadLanePair(fb);
        if (presence == nullptr) {
            return feedback;
        }
        const __m128 mixed = presence->stereoWeightedMix(feedback);
        storeLanePair(fb, mixed);
        return mixed;
    }
    StereoPhases invertPhaseStereo(__m128 u, __m128 w1) noexcept { return invertPhaseStereo(u, w1, loadLanePair(fb)); }
    // The same with the feedback signal as runFeedbackNetworkStereo answered it.
    StereoPhases invertPhaseStereo(__m128 u, __m128 w1, __m128 feedback) noexcept {
        const __m128 g1 =
            positiveInput.processStereoOversampled(_mm_mul_ps(_mm_set1_ps(0.157f), _mm_sub_ps(u, feedback)), w1);
        const __m128 g2 = negativeInput.processStereoOversampled(_mm_sub_ps(feedback, u), w1);
        return {_mm_mul_ps(_mm_set1_ps(6.35f), g1), g2};
    }
    // A stereo block between beginStereoBlock and endStereoBlock may use invertPhaseStereoAlike. Where the halves are
    // alike, both halves' state moves into the four lanes of one step for the block (lanes 0 and 1 the positive-input
    // half's channels, lanes 2 and 3 the negative-input half's); the results are the same as invertPhaseStereo's, and
    // every state is back in place at the end of the block.
    void beginStereoBlock() noexcept {
        if (halvesAlike) halvesInLanes.beginBlock();
    }
    void endStereoBlock() noexcept {
        if (halvesAlike) halvesInLanes.endBlock();
    }
    StereoPhases invertPhaseStereoAlike(__m128 u, __m128 w1) noexcept {
        if (!halvesAlike) {
            return invertPhaseStereo(u, w1);
        }
        const __m128 feedback = tube_lanes::pair(fb[0], fb[1]);
        const __m128 g = halvesInLanes.process(
            _mm_movelh_ps(_mm_mul_ps(_mm_set1_ps(0.157f), _mm_sub_ps(u, feedback)), _mm_sub_ps(feedback, u)),
            _mm_movelh_ps(w1, w1));
        return {_mm_mul_ps(_mm_set1_ps(6.35f), _mm_movelh_ps(g, _mm_setzero_ps())), _mm_movehl_ps(_mm_setzero_ps(), g)};
    }
    __m128 driveOutputStageStereo(const StereoPhases& phases, __m128 w) noexcept {
        return outputStage.processStereo(phases.a, phases.b, w);
    }
    void sagStereo(__m128 o) noexcept { drainThenChargeStereo(supply, o); }
    __m128 transformStereo(__m128 o, __m128 s0) noexcept {
        return transformer.processStereoLanes(_mm_mul_ps(_mm_set1_ps(config.transformerInputScale), o), s0);
    }
    void closeLoopStereo(__m128 t, float multiplier = 1.0f) noexcept {
        storeLanePair(fb, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(multiplier), _mm_set1_ps(loopGain)), t));
    }
    // process for channels 0 and 1 at once, on lanes 0 and 1.
    __m128 processStereo(__m128 u) noexcept {
        const __m128 s0 = stereoSupply(supply);
        const StereoSupplyNodes nodes = advanceStereoSupply(s0);
        const StereoPhases phases = invertPhaseStereo(u, nodes.w1, runFeedbackNetworkStereo());
        const __m128 o = driveOutputStageStereo(phases, config.rowBlend == OutputRowBlend::Supply ? s0 : nodes.w1);
        sagStereo(o);
        const __m128 t = transformStereo(o, s0);
        closeLoopStereo(t);
        return t;
    }

    // Runs a block in place through process, each output flushed and scaled by outputGain: a stereo block with both
    // channels in lanes (input(x) and stereoInput(x) give the section's input u from a sample and from a frame),
    // any other block frame by frame. For the modules that are this section behind an input gain. Audio thread.
    template <class Input, class StereoInput>
    void processBlock(float** channels, int frames, int channelCount, float outputGain, Input input,
                      StereoInput stereoInput) noexcept {
        runChannels(
            channels, frames, channelCount,
            [&](float x, int c) { return flushDenormal(process(input(x), c)) * outputGain; },
            [&](__m128 x) {
                return _mm_mul_ps(flushDenormalLanes(processStereo(stereoInput(x))), _mm_set1_ps(outputGain));
            });
    }

    // Read-only, for tests and panels.
    float feedbackGain() const noexcept { return loopGain; }
    float feedback(int c) const noexcept { return fb[c]; }
    const PowerSectionConfig& configuration() const noexcept { return config; }

private:
    PowerSectionConfig config;    // what the module's circuit sets
    qwxTube& positiveInput;       // V1, the half fed 0.157 x (u - fb)
    qwxTube& negativeInput;       // V2, the half fed fb - u
    qwxTube& output;              // V3
    qwxRectifier& supply;         // the supply and its sag state
    qwxTransformer& transformer;  // the output transformer
    qwxSignalSplit* presence;     // the presence network in the loop, or null
    OutputStage outputStage;      // V3's push-pull or single-ended step
    float loopGain = 0.0f;        // k
    bool halvesAlike = false;     // the negative-input half can run in the positive-input half's channel-1 lane
    qwxQuadOversampled halvesInLanes{positiveInput, negativeInput};  // both halves of both channels in four lanes
    float fb[2]{};                                                   // feedback signal per channel
};

}  // namespace tmn
