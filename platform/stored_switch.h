#pragma once

#include <cstdint>

namespace tmn {

// A stored switch word (module preset blocks, the settings records inside them, preset chunks, speaker model files)
// is on only when it holds exactly this value; writers store it for on and 0 for off.
inline constexpr std::int32_t kSwitchOn = 2006;

}  // namespace tmn
