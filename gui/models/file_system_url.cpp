/*
 * Builds a file URL for a path. The path is made absolute, or used as given when that fails, and
 * each byte outside a small set is written as % and two lowercase hex digits.
 */
#include "gui/models/file_system_url.h"

#include <filesystem>

namespace tmn {
namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string fileSystemUrlOf(const std::string& path) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string url = "file://";
    // The loop runs over bytes, so each byte of a multi-byte character is escaped on its own.
    for (const char c : error ? path : absolute.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            url += c;
            continue;
        }
        url += '%';
        // High nibble first, e.g. a space (0x20) becomes %20.
        url += kHexDigits[byte >> 4];
        url += kHexDigits[byte & 0x0F];
    }
    return url;
}

}  // namespace tmn
