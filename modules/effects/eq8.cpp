/*
 * Builds the eight-band equaliser on a layout in which every band defaults to an equaliser filter
 * at 1000 Hz, 0 dB and Q 0.7.
 */
#include "modules/effects/eq8.h"

namespace {

using namespace tmn;

constexpr GenfilterDefaults kFlatBand{qwxGenfilter::kEqualizer, 1000.0f, 0.0f, 0.7f, 0.0f};

constexpr auto kEq8Layout = equaliserLayout<Eq8PresetData, kSpeakerBands>(
    {kFlatBand, kFlatBand, kFlatBand, kFlatBand, kFlatBand, kFlatBand, kFlatBand, kFlatBand});
static_assert(fitsBlock(kEq8Layout, sizeof(Eq8PresetData)));

}  // namespace

eq8::eq8(tmn::ModuleHost* host) : ParametricEqualiser(host, "eq8", kEq8Layout) { finishConstruction(); }
