/*
 * Reads the image size, and for PNG whether there is alpha, from the first bytes of a PNG or JPEG
 * without decoding, and reads small files whole. readImageHeader picks the reader by signature.
 * readPng reads IHDR at fixed offsets, then walks the chunks up to the image data looking for a
 * transparency chunk. readJpeg walks the marker segments to the first frame header.
 */
#include "gui/pixels/image_header.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace tmn {
namespace {

uint32_t bigEndian32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

uint32_t bigEndian16(std::span<const uint8_t> b, size_t at) { return static_cast<uint32_t>(b[at]) << 8 | b[at + 1]; }

std::optional<ImageHeader> readPng(std::span<const uint8_t> bytes) {
    // Signature (8), IHDR length and type (8), width, height, bit depth, colour type.
    if (bytes.size() < 26 || bigEndian32(bytes, 8) != 13 || bytes[12] != 'I') return {};
    if (bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return {};
    ImageHeader header;
    header.format = ImageHeader::Format::Png;
    header.width = bigEndian32(bytes, 16);
    header.height = bigEndian32(bytes, 20);
    const uint8_t colourType = bytes[25];
    header.hasAlpha = colourType == 4 || colourType == 6;
    // Walk the chunks up to the image data for a transparency chunk.
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        // The length is held in 64 bits so that adding 12 to a length near 2^32 does not wrap.
        const uint64_t length = bigEndian32(bytes, at);
        const auto type = bytes.subspan(at + 4, 4);
        if (type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T') break;
        if (type[0] == 't' && type[1] == 'R' && type[2] == 'N' && type[3] == 'S') header.hasAlpha = true;
        // The 12 bytes are the chunk's length, type and CRC fields around its data.
        at += 12 + length;
    }
    return header;
}

bool isFrameMarker(uint8_t marker) {
    // 0xC4, 0xC8 and 0xCC lie in the C0..CF range but are not start-of-frame markers.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> readJpeg(std::span<const uint8_t> bytes) {
    // Offset 2 is just past the start-of-image marker that readImageHeader has already matched.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return {};
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return {};  // end of image or scan before any frame header
        const size_t length = bigEndian16(bytes, at + 2);
        if (length < 2) return {};
        if (isFrameMarker(marker)) {
            // The frame segment holds its length (2 bytes), precision (1), height (2) and width
            // (2), so the width ends 9 bytes after the marker.
            if (at + 9 > bytes.size() || length < 7) return {};
            ImageHeader header;
            header.format = ImageHeader::Format::Jpeg;
            header.height = bigEndian16(bytes, at + 5);
            header.width = bigEndian16(bytes, at + 7);
            return header;
        }
        // The segment length counts its own two bytes but not the two marker bytes.
        at += 2 + length;
    }
    return {};
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return readPng(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return readJpeg(bytes);
    return {};
}

std::optional<std::vector<uint8_t>> readSmallFile(const std::string& path, size_t maxBytes) {
    // Opening at the end makes tellg the file size; the stream then seeks back to 0 to read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

}  // namespace tmn
