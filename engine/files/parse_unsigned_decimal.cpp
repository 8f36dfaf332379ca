/*
 * Reads the leading decimal digits, clamping the result to the int maximum.
 */
#include "engine/files/parse_unsigned_decimal.h"

uint32_t parseUnsignedDecimal(std::string_view text) noexcept {
    constexpr uint32_t kLimit = 2147483647u;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        uint32_t digit = static_cast<uint32_t>(c - '0');
        // Example: 214748364 followed by the digit 8 exceeds the bound 214748363, so the value
        // saturates.
        if (value > (kLimit - digit) / 10) return kLimit;
        value = value * 10 + digit;
    }
    return value;
}
