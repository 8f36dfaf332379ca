#pragma once

#include <string>

// The merge panel's blend text. Display-free.
namespace tmn::panels {

// "%d/%d" with the shares of branch A and branch B: m is the mix's integer part (towards zero) and the text is
// 100 - m, "/", m, so a mix of 30 shows "70/30" and 49.9 shows "51/49". A mix that is not a number or infinite shows as
// 0; a finite mix beyond the int range is limited to it first.
std::string blendText(float mix);

}  // namespace tmn::panels
