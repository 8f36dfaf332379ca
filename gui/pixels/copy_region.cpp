/*
 * Clips the copy rectangle against both bitmaps in 64-bit arithmetic, then copies whole pixels row
 * by row. Example: srcX = -3, with dest 10 and src 20 wide, copies src columns 0..6 into dest
 * columns 3..9.
 */
#include "gui/pixels/copy_region.h"

#include <algorithm>
#include <cstdint>

namespace tmn {

void copyRegion(qwxBitmap& dest, const qwxBitmap& src, int srcX, int srcY) {
    if (!dest.hasPixelData() || !src.hasPixelData()) return;
    const int64_t left = std::max<int64_t>(0, -static_cast<int64_t>(srcX));
    const int64_t top = std::max<int64_t>(0, -static_cast<int64_t>(srcY));
    const int64_t right = std::min<int64_t>(dest.width(), static_cast<int64_t>(src.width()) - srcX);
    const int64_t bottom = std::min<int64_t>(dest.height(), static_cast<int64_t>(src.height()) - srcY);
    for (int64_t y = top; y < bottom; ++y) {
        const Pixel* in = src.row(static_cast<int>(y + srcY));
        Pixel* out = dest.row(static_cast<int>(y));
        for (int64_t x = left; x < right; ++x) out[x] = in[x + srcX];
    }
}

}  // namespace tmn
