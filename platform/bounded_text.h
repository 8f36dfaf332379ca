#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tmn {

// Copies the text into a buffer of capacity bytes, cut at a UTF-8 character boundary so that it fits with its
// terminating zero.
void copyBoundedText(char* buffer, std::size_t capacity, std::string_view text);

// The host's text up to its first zero, reading at most maxBytes.
std::string readBoundedText(const char* text, std::size_t maxBytes);

}  // namespace tmn
