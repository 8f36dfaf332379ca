#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/pixels/bitmap.h"

namespace tmn::skingen {

// An icon file of the given images in the classic form: a directory of entries, then per image a 40-byte bitmap
// header (height doubled), 32-bit BGRA rows bottom-up and an all-zero AND mask (rows padded to 32 bits). Each image
// is at most 256 pixels wide and high.
std::vector<uint8_t> encodeIco(const std::vector<qwxBitmap>& images);

}  // namespace tmn::skingen
