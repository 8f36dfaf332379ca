#include "modules/effects/fx_01.h"

namespace {

using namespace tmn;

constexpr auto kLayout = equaliserLayout<Fx01PresetData, kFx01Bands>({{
    {qwxGenfilter::kEqualizer, 600.0f, 0.0f, 0.7f, 0.0f},
    {qwxGenfilter::kEqualizer, 1000.0f, 0.0f, 0.7f, 0.0f},
    {qwxGenfilter::kEqualizer, 1000.0f, 0.0f, 0.7f, 0.0f},
}});
static_assert(fitsBlock(kLayout, sizeof(Fx01PresetData)));

}  // namespace

fx_01::fx_01(qwxGenericNative* engine) : ParametricEqualiser(engine, "fx_01", kLayout) { finishConstruction(); }
