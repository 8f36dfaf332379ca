#pragma once

#include <memory>

#include <wx/string.h>

#include "gui/controls/font_bunch.h"
#include "gui/pixels/bitmap.h"

namespace tmn {

// The value tip's image: the text in the 12-pixel light font, black on white with a 4-pixel margin and a black
// 1-pixel border; lines split at line feeds, 12 pixels apart. GUI thread.
std::unique_ptr<qwxBitmap> makeTipImage(const wxString& text, qwxFontBunch& fonts);

}  // namespace tmn
