#pragma once

#include <cstdint>

namespace tmn {

// A stored switch is on only when its int32 holds exactly this value.
inline constexpr std::int32_t kSwitchOn = 2006;

}  // namespace tmn
