#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tmn {

// Base64 text of the bytes (RFC 4648 alphabet, padded with "=").
std::string base64Text(std::span<const uint8_t> bytes);

}  // namespace tmn
