#pragma once

#include <string>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "gui/pixels/bitmap.h"

// Conversions between the pixel layer and wx. GUI thread.
namespace tmn {

// The image's pixels: alpha from its alpha channel, else 0 where it equals its mask colour, else 255. An invalid
// image gives an empty bitmap.
qwxBitmap bitmapFromImage(const wxImage& image);

// Loads a PNG or JPEG file; a missing, unreadable or oversized file (checked in its header before decoding) gives an
// empty bitmap. Logs the outcome at the verbose level.
qwxBitmap loadBitmap(const std::string& path);

wxImage toWxImage(const qwxBitmap& bitmap);
// A wx bitmap to draw: made once per render, not per paint.
wxBitmap toWxBitmap(const qwxBitmap& bitmap);

}  // namespace tmn
