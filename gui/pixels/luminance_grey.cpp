/*
 * Greys a bitmap by luminance. Each channel is decoded to linear light through a 256-entry table,
 * built once on first use. The three are weighted 0.2126, 0.7152 and 0.0722, and the 8-bit grey
 * whose linear value lies nearest is picked by binary search. Example: white gives light 1.0 and
 * stays 255.
 */
#include "gui/pixels/luminance_grey.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tmn {
namespace {

double linearOfChannel(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The linear light of each 8-bit sRGB channel value.
const std::array<double, 256>& linearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int c = 0; c < 256; ++c) values[c] = linearOfChannel(c);
        return values;
    }();
    return table;
}

// The 8-bit sRGB grey whose linear light is nearest to `light`.
uint8_t greyOfLight(double light) {
    const std::array<double, 256>& table = linearTable();
    int low = 0;
    int high = 255;
    while (low < high) {
        const int middle = (low + high) / 2;
        // This finds the first entry not below light. The table rises with the channel value,
        // which the search needs.
        if (table[middle] < light)
            low = middle + 1;
        else
            high = middle;
    }
    // The entry below wins only when strictly nearer; ties keep the upper value.
    if (low > 0 && light - table[low - 1] < table[low] - light) --low;
    return static_cast<uint8_t>(low);
}

}  // namespace

void greyKeepingLuminance(qwxBitmap& bitmap) {
    const std::array<double, 256>& table = linearTable();
    for (int y = 0; y < bitmap.height(); ++y) {
        Pixel* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            Pixel& p = row[x];
            const double light = 0.2126 * table[p.red] + 0.7152 * table[p.green] + 0.0722 * table[p.blue];
            const uint8_t grey = greyOfLight(light);
            p.red = grey;
            p.green = grey;
            p.blue = grey;
        }
    }
}

}  // namespace tmn
