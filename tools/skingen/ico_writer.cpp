/*
 * Builds an icon file in memory from 32-bit images: a 6-byte header, one 16-byte directory entry
 * per image, then each image's bitmap data in the same order. encodeIco fixes every offset while
 * writing the directory, so putImage must write exactly imageBytes bytes per image.
 */
#include "tools/skingen/ico_writer.h"

#include <stdexcept>

namespace tmn::skingen {

namespace {

constexpr uint32_t kIcoDirectorySize = 6;
constexpr uint32_t kIcoEntrySize = 16;
constexpr uint32_t kBitmapHeaderSize = 40;

// Little-endian, low byte first.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One mask bit per pixel, each row padded to 4 bytes: width 16 gives 4, width 48 gives 8.
uint32_t maskRowBytes(int width) { return static_cast<uint32_t>((width + 31) / 32 * 4); }

// Header, four bytes per pixel and the mask: a 16 by 16 image takes 40 + 1024 + 64 = 1128 bytes.
uint32_t imageBytes(const qwxBitmap& image) {
    const auto height = static_cast<uint32_t>(image.height());
    return kBitmapHeaderSize + static_cast<uint32_t>(image.width()) * height * 4 + maskRowBytes(image.width()) * height;
}

void putImage(std::vector<uint8_t>& out, const qwxBitmap& image) {
    put32(out, kBitmapHeaderSize);
    put32(out, static_cast<uint32_t>(image.width()));
    // The height is doubled because the colour rows and the mask are counted together.
    put32(out, static_cast<uint32_t>(image.height() * 2));
    put16(out, 1);                                          // planes
    put16(out, 32);                                         // bits per pixel
    for (int field = 0; field < 6; ++field) put32(out, 0);  // no compression, sizes and colour counts left open
    // Rows go bottom-up, each pixel as blue, green, red, alpha.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const Pixel& pixel = image.at(x, y);
            out.insert(out.end(), {pixel.blue, pixel.green, pixel.red, pixel.alpha});
        }
    out.insert(out.end(), maskRowBytes(image.width()) * static_cast<uint32_t>(image.height()), 0);
}

}  // namespace

std::vector<uint8_t> encodeIco(const std::vector<qwxBitmap>& images) {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, static_cast<uint32_t>(images.size()));
    // The first image starts right after the directory: 6 bytes plus 16 per image.
    uint32_t offset = kIcoDirectorySize + kIcoEntrySize * static_cast<uint32_t>(images.size());
    for (const qwxBitmap& image : images) {
        // Sizes outside 1 to 256 throw, so no partial result is returned.
        if (image.width() < 1 || image.height() < 1 || image.width() > 256 || image.height() > 256)
            throw std::invalid_argument("icon image size out of range");
        out.push_back(static_cast<uint8_t>(image.width() & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<uint8_t>(image.height() & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, imageBytes(image));
        put32(out, offset);
        offset += imageBytes(image);
    }
    for (const qwxBitmap& image : images) putImage(out, image);
    return out;
}

}  // namespace tmn::skingen
