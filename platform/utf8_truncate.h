#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tmn {

// The longest length of at most maxBytes that does not end inside a UTF-8 sequence of the text.
std::size_t utf8PrefixLength(std::string_view text, std::size_t maxBytes) noexcept;

// Cuts the text to at most maxBytes, at a UTF-8 sequence boundary.
void truncateUtf8(std::string& text, std::size_t maxBytes);

}  // namespace tmn
