/*
 * Picks the lane form from whether the processor reports AVX2, which is checked once on first use
 * and kept in a function-local static.
 */
#include "dsp/foundation/lane_form.h"

namespace tmn {
namespace {

bool hasAvx2() noexcept {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

}  // namespace

LaneForm fastestLaneForm() noexcept { return hasAvx2() ? LaneForm::WideLanes : LaneForm::Lanes; }

LaneForm supportedLaneForm(LaneForm wanted) noexcept {
    return wanted == LaneForm::WideLanes && !hasAvx2() ? LaneForm::Lanes : wanted;
}

}  // namespace tmn
