// A library with a VST 2 entry whose effect record the environment shapes: TMN_FIXTURE_INPUTS sets its input count
// (2 otherwise) and TMN_FIXTURE_NO_REPLACING leaves out its replacing audio entry. Its audio is silence.

#include <algorithm>
#include <cstdlib>

#include "platform/vst2_interface.h"

namespace {

intptr_t answerZero(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

void writeSilence(AEffect* effect, float**, float** outputs, int32_t frames) {
    for (int32_t c = 0; c < effect->numOutputs; ++c) std::fill_n(outputs[c], frames, 0.0f);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    static AEffect effect{};
    const char* inputs = std::getenv("TMN_FIXTURE_INPUTS");
    effect.magic = kEffectMagic;
    effect.dispatcher = answerZero;
    effect.numInputs = inputs ? std::atoi(inputs) : 2;
    effect.numOutputs = 2;
    effect.processReplacing = std::getenv("TMN_FIXTURE_NO_REPLACING") ? nullptr : writeSilence;
    return &effect;
}
