#pragma once

#include <cstdint>
#include <string_view>

// The value of the decimal digits at the start of the text, up to the first byte that is not a digit or the end of
// the view; 0 when the text does not begin with a digit (no sign is accepted). Saturates at 2147483647, so that the
// answer also fits the int callers.
uint32_t parseUnsignedDecimal(std::string_view text) noexcept;
