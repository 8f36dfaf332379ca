/*
 * Runs one tone stack on up to two channels. The layout binds ids 1 to 3 to the bass, middle and
 * treble inside the stored settings record; applyFloat passes each change on to the stack, and
 * prepareBlocks gives the stack the record and the rate before OnProcess filters sample by sample.
 */
#include "modules/tools/utl_tonestack.h"

#include <algorithm>
#include <array>

#include "dsp/amp_blocks/tonestack_models.h"

namespace {

using namespace tmn;
using UtlTonestackData = UtlTonestackPresetData;

// The record defaults to 5 for each control and the kTweedGuitar model; the views give its
// subfields ids without taking extra bytes.
constexpr std::array kUtlTonestackLayout{
    tonestackRecord(TMN_FIELD(UtlTonestackData, toneStack), {5.0f, 5.0f, 5.0f, 5.0f, tonestack_id::kTweedGuitar}),
    floatView(TMN_SUBFIELD(UtlTonestackData, toneStack, bass), utl_tonestack::kBassId),
    floatView(TMN_SUBFIELD(UtlTonestackData, toneStack, middle), utl_tonestack::kMiddleId),
    floatView(TMN_SUBFIELD(UtlTonestackData, toneStack, treble), utl_tonestack::kTrebleId),
};
static_assert(fitsBlock(kUtlTonestackLayout, sizeof(UtlTonestackData)));

}  // namespace

utl_tonestack::utl_tonestack(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_tonestack", kUtlTonestackLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

int utl_tonestack::OnGetDefaultChannels() { return 1; }

void utl_tonestack::applyFloat(int id, float value) {
    switch (id) {
    case kBassId:
        toneStack.setBass(value);
        break;
    case kMiddleId:
        toneStack.setMiddle(value);
        break;
    case kTrebleId:
        toneStack.setTreble(value);
        break;
    default:
        break;
    }
}

// Must run before processing so the stack starts from the current record and rate.
void utl_tonestack::prepareBlocks(float rate) { toneStack.prepare(&data.toneStack, rate); }

void utl_tonestack::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            // The channel index selects the stack's per-channel state, keeping the two channels'
            // histories apart.
            samples[i] = toneStack.processSample(c, samples[i]);
        }
    }
}
