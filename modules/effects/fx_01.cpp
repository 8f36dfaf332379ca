/*
 * Builds the three-band equaliser on its layout, whose bands default to equaliser filters at 600,
 * 1000 and 1000 Hz with 0 dB gain and Q 0.7.
 */
#include "modules/effects/fx_01.h"

namespace {

using namespace tmn;

constexpr auto kFx01Layout = equaliserLayout<Fx01PresetData, kFx01Bands>({{
    {qwxGenfilter::kEqualizer, 600.0f, 0.0f, 0.7f, 0.0f},
    {qwxGenfilter::kEqualizer, 1000.0f, 0.0f, 0.7f, 0.0f},
    {qwxGenfilter::kEqualizer, 1000.0f, 0.0f, 0.7f, 0.0f},
}});
static_assert(fitsBlock(kFx01Layout, sizeof(Fx01PresetData)));

}  // namespace

fx_01::fx_01(tmn::ModuleHost* host) : ParametricEqualiser(host, "fx_01", kFx01Layout) { finishConstruction(); }
