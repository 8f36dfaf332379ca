/*
 * Checks the effect record a plug-in entry returned before the host uses anything else of it, and
 * turns the result into a short reason. checkVst2Effect runs its tests in the order of the fault
 * enum and returns at the first one that fails, so only one fault is reported; vst2EffectFaultText
 * maps that fault to text.
 */
#include "platform/vst2_effect_check.h"

namespace tmn {

Vst2EffectFault checkVst2Effect(const AEffect* effect, int32_t maxChannels) noexcept {
    if (!effect) return Vst2EffectFault::NoEffect;
    if (effect->magic != kEffectMagic) return Vst2EffectFault::WrongMagic;
    if (!effect->dispatcher) return Vst2EffectFault::NoDispatcher;
    if (!effect->processReplacing) return Vst2EffectFault::NoReplacing;
    // Negative counts fail too: with maxChannels 2, a record with 2 inputs and 3 outputs is
    // BadChannelCount.
    const auto usable = [maxChannels](int32_t count) { return count >= 0 && count <= maxChannels; };
    if (!usable(effect->numInputs) || !usable(effect->numOutputs)) return Vst2EffectFault::BadChannelCount;
    return Vst2EffectFault::None;
}

const char* vst2EffectFaultText(Vst2EffectFault fault) noexcept {
    switch (fault) {
    case Vst2EffectFault::None:
        return "";
    case Vst2EffectFault::NoEffect:
        return "the entry made no effect";
    case Vst2EffectFault::WrongMagic:
        return "wrong magic";
    case Vst2EffectFault::NoDispatcher:
        return "no dispatcher";
    case Vst2EffectFault::NoReplacing:
        return "no replacing audio entry";
    case Vst2EffectFault::BadChannelCount:
        return "unusable channel count";
    }
    return "";
}

}  // namespace tmn
