#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tmn {

// The MD5 digest (RFC 1321) of the bytes.
std::array<uint8_t, 16> md5Digest(std::string_view bytes);

}  // namespace tmn
