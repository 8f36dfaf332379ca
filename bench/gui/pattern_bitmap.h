#pragma once

#include <cstdint>

#include "gui/pixels/bitmap.h"

namespace tmn::bench {

// A width x height bitmap of a colour ramp at one alpha: the source image of the render benchmarks.
inline qwxBitmap patternBitmap(int width, int height, uint8_t alpha) {
    qwxBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.at(x, y) = {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3), 90, alpha};
    return bitmap;
}

}  // namespace tmn::bench
