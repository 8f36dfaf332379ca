#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tmn {

// What a PNG or JPEG file says about its pixels before any decoding.
struct ImageHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int64_t width = 0;
    int64_t height = 0;
    bool hasAlpha = false;  // PNG with an alpha channel or a transparency chunk
};

// Reads the header of a PNG (IHDR, and whether a tRNS chunk precedes the image data) or a JPEG (the first
// frame header); nothing for any other or truncated content.
std::optional<ImageHeader> readImageHeader(std::span<const uint8_t> bytes);

// Reads a whole file of at most maxBytes; nothing when it cannot be read or is larger.
std::optional<std::vector<uint8_t>> readSmallFile(const std::string& path, size_t maxBytes);

}  // namespace tmn
