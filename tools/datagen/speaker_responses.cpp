#include "tools/datagen/speaker_responses.h"

#include <cstdint>

namespace tmn::datagen {
namespace {

// One band: filter type, frequency, gain and Q.
struct Band {
    std::int32_t type;
    float hz;
    float gainDb;
    float q;
};

// A loudspeaker as eight second-order bands: the low-frequency roll-off (a high pass with some Q) and the resonance
// bump, a low-mid shaping band, the presence region, a cone break-up peak and the dip beside it, and two low passes
// for the high-frequency roll-off.
using Response = std::array<Band, kSpeakerBands>;

constexpr std::int32_t kPeak = 1;
constexpr std::int32_t kLowPass = 4;
constexpr std::int32_t kHighPass = 5;

constexpr Response kResponses[kSpeakerModels - 1] = {
    // 1: "Redcoat Tonker 12": firm bass, forward upper mids.
    {{{kHighPass, 80.0f, 0.0f, 1.3f},
      {kPeak, 95.0f, 3.0f, 2.0f},
      {kPeak, 500.0f, -1.5f, 1.0f},
      {kPeak, 2500.0f, 4.0f, 1.2f},
      {kPeak, 4200.0f, 5.0f, 4.0f},
      {kPeak, 3300.0f, -5.0f, 5.0f},
      {kLowPass, 5500.0f, 0.0f, 0.9f},
      {kLowPass, 8000.0f, 0.0f, 0.7f}}},
    // 2: "Tonker Light 12": lighter cone, softer bump and break-up.
    {{{kHighPass, 85.0f, 0.0f, 1.2f},
      {kPeak, 105.0f, 2.5f, 2.0f},
      {kPeak, 450.0f, -1.0f, 1.0f},
      {kPeak, 2200.0f, 3.0f, 1.2f},
      {kPeak, 3800.0f, 4.0f, 4.0f},
      {kPeak, 3000.0f, -4.0f, 5.0f},
      {kLowPass, 5000.0f, 0.0f, 0.9f},
      {kLowPass, 7500.0f, 0.0f, 0.7f}}},
    // 3: "Jensen P12R Vintage 12": lean bass, smooth and open top.
    {{{kHighPass, 100.0f, 0.0f, 1.1f},
      {kPeak, 120.0f, 2.0f, 2.0f},
      {kPeak, 700.0f, 1.0f, 1.0f},
      {kPeak, 1800.0f, 3.0f, 1.0f},
      {kPeak, 3500.0f, 4.0f, 3.5f},
      {kPeak, 5200.0f, -5.0f, 4.0f},
      {kLowPass, 5200.0f, 0.0f, 0.9f},
      {kLowPass, 7000.0f, 0.0f, 0.7f}}},
    // 4: "Celestion Greenback 12": strong low resonance, scooped low mids, warm presence.
    {{{kHighPass, 75.0f, 0.0f, 1.4f},
      {kPeak, 90.0f, 3.5f, 2.0f},
      {kPeak, 400.0f, -2.0f, 1.0f},
      {kPeak, 2000.0f, 4.5f, 1.1f},
      {kPeak, 3600.0f, 5.0f, 3.5f},
      {kPeak, 2800.0f, -4.0f, 4.0f},
      {kLowPass, 5000.0f, 0.0f, 0.9f},
      {kLowPass, 7000.0f, 0.0f, 0.7f}}},
    // 5: "Celestion Vintage 30 12": pronounced upper-mid peak and break-up.
    {{{kHighPass, 75.0f, 0.0f, 1.3f},
      {kPeak, 100.0f, 3.0f, 2.0f},
      {kPeak, 600.0f, -2.0f, 1.0f},
      {kPeak, 2500.0f, 5.0f, 1.0f},
      {kPeak, 4300.0f, 6.0f, 4.0f},
      {kPeak, 3400.0f, -6.0f, 5.0f},
      {kLowPass, 6000.0f, 0.0f, 0.9f},
      {kLowPass, 8500.0f, 0.0f, 0.7f}}},
    // 6: "Celestion Blue 12": bright, chimey top, gentle bass.
    {{{kHighPass, 80.0f, 0.0f, 1.2f},
      {kPeak, 100.0f, 2.0f, 2.0f},
      {kPeak, 800.0f, 1.5f, 1.0f},
      {kPeak, 2600.0f, 4.0f, 1.0f},
      {kPeak, 4800.0f, 4.0f, 3.0f},
      {kPeak, 3800.0f, -4.0f, 4.0f},
      {kLowPass, 6500.0f, 0.0f, 0.8f},
      {kLowPass, 9000.0f, 0.0f, 0.7f}}},
    // 7: "Jensen C15N Vintage 15": the larger cone reaches lower and rolls off earlier.
    {{{kHighPass, 50.0f, 0.0f, 1.4f},
      {kPeak, 65.0f, 3.5f, 2.0f},
      {kPeak, 300.0f, 1.0f, 1.0f},
      {kPeak, 1500.0f, 2.0f, 1.0f},
      {kPeak, 2800.0f, 3.0f, 3.0f},
      {kPeak, 2200.0f, -4.0f, 4.0f},
      {kLowPass, 3800.0f, 0.0f, 0.9f},
      {kLowPass, 5500.0f, 0.0f, 0.7f}}},
    // 8: "Jensen Mod10-35 10": the small cone starts higher and reaches further up.
    {{{kHighPass, 110.0f, 0.0f, 1.2f},
      {kPeak, 135.0f, 2.5f, 2.0f},
      {kPeak, 800.0f, -1.0f, 1.0f},
      {kPeak, 3000.0f, 4.0f, 1.2f},
      {kPeak, 5500.0f, 5.0f, 3.5f},
      {kPeak, 4200.0f, -5.0f, 4.0f},
      {kLowPass, 7500.0f, 0.0f, 0.9f},
      {kLowPass, 10000.0f, 0.0f, 0.7f}}},
};

// The equaliser's default band: peaking, 1000 Hz, 0 dB, Q 0.7, level 0 dB.
constexpr GenfilterSettings kDefaultBand{1000.0f, 0.0f, 0.7f, 0.0f, kPeak, {}};

}  // namespace

SpeakerBands speakerResponse(int model) {
    SpeakerBands bands;
    bands.secondOrder.fill(true);
    bands.records.fill(kDefaultBand);
    if (model < 1 || model >= kSpeakerModels) {
        return bands;
    }
    const Response& response = kResponses[model - 1];
    for (int k = 0; k < kSpeakerBands; ++k) {
        bands.enabled[k] = true;
        bands.records[k] =
            GenfilterSettings{response[k].hz, response[k].gainDb, response[k].q, 0.0f, response[k].type, {}};
    }
    return bands;
}

}  // namespace tmn::datagen
