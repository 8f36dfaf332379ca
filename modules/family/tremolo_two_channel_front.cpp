/*
 * Prepares the two-channel front for a sample rate: the tone stack and tremolo read their records,
 * both gain pots get the same pot value, bright capacitor and no-load value and differ only in
 * their knob scaled by 0.1 (a knob of 5 gives 0.5), and both shelves get their corner, gain and a
 * shared slope.
 */
#include "modules/family/tremolo_two_channel_front.h"

namespace tmn {

namespace {

constexpr float kTremoloTwoChannelFrontPotOhms = 1000000.0f;
constexpr float kTremoloTwoChannelFrontBrightFarads = 1e-10f;
constexpr float kTremoloTwoChannelFrontNoLoad = -1.0f;
constexpr float kTremoloTwoChannelFrontSlope = 0.5f;

}  // namespace

void TremoloTwoChannelFront::prepare(float rate, const TonestackSettings& toneRecord,
                                     const TremoloSettings& tremoloRecord, float gainI, float gainII) {
    tonestack.prepare(&toneRecord, rate);
    tremolo.prepare(&tremoloRecord, rate);
    potI.setup(0, true, rate, kTremoloTwoChannelFrontPotOhms, kTremoloTwoChannelFrontBrightFarads, 0.1f * gainI,
               kTremoloTwoChannelFrontNoLoad);
    potII.setup(0, true, rate, kTremoloTwoChannelFrontPotOhms, kTremoloTwoChannelFrontBrightFarads, 0.1f * gainII,
                kTremoloTwoChannelFrontNoLoad);
    inputShelf.setHighShelf(rate, 500.0f, 6.0f, kTremoloTwoChannelFrontSlope);
    channelIShelf.setLowShelf(rate, 1540.0f, -6.0f, kTremoloTwoChannelFrontSlope);
    // Both shelf states are cleared after their coefficients are set, so no sample from before
    // prepare carries into the new setup.
    inputShelf.clearState();
    channelIShelf.clearState();
}

}  // namespace tmn
