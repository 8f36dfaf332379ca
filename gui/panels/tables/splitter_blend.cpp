#include "gui/panels/tables/splitter_blend.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace tmn::panels {
namespace {

// The integer part of the mix, towards zero, inside the int range; 0 for a value that is not finite.
int wholeMix(float mix) {
    if (!std::isfinite(mix)) return 0;
    const double whole = std::trunc(static_cast<double>(mix));
    if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(whole);
}

}  // namespace

std::string blendText(float mix) {
    const std::int64_t branchB = wholeMix(mix);
    return std::to_string(100 - branchB) + "/" + std::to_string(branchB);
}

}  // namespace tmn::panels
