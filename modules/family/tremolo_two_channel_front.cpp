#include "modules/family/tremolo_two_channel_front.h"

namespace tmn {

namespace {

constexpr float kPotOhms = 1000000.0f;
constexpr float kBrightFarads = 1e-10f;
constexpr float kNoLoad = -1.0f;
constexpr float kSlope = 0.5f;

}  // namespace

void TremoloTwoChannelFront::prepare(float rate, const TonestackSettings& toneRecord,
                                     const TremoloSettings& tremoloRecord, float gainI, float gainII) {
    tonestack.prepare(&toneRecord, rate);
    tremolo.prepare(&tremoloRecord, rate);
    potI.setup(0, true, rate, kPotOhms, kBrightFarads, 0.1f * gainI, kNoLoad);
    potII.setup(0, true, rate, kPotOhms, kBrightFarads, 0.1f * gainII, kNoLoad);
    inputShelf.setHighShelf(rate, 500.0f, 6.0f, kSlope);
    channelIShelf.setLowShelf(rate, 1540.0f, -6.0f, kSlope);
}

}  // namespace tmn
