/*
 * Moves text between strings and fixed-size host buffers without touching bytes beyond the stated
 * bound.
 */
#include "platform/bounded_text.h"

#include <cstring>

#include "platform/utf8_truncate.h"

namespace tmn {

void copyBoundedText(char* buffer, std::size_t capacity, std::string_view text) {
    if (!buffer || capacity == 0) return;
    // One byte stays free for the terminating zero: a capacity of 8 keeps at most 7 bytes of text.
    const std::size_t length = utf8PrefixLength(text, capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string readBoundedText(const char* text, std::size_t maxBytes) {
    if (!text) return {};
    return std::string(text, strnlen(text, maxBytes));
}

}  // namespace tmn
