/*
 * Lets wx draw into a qwxBitmap through a 24-bit scratch bitmap. The constructor copies the
 * target's RGB into it and selects it, and before_ keeps a snapshot of the target. The destructor
 * copies the RGB back and sets alpha to 255 only where a colour differs from the snapshot, so
 * untouched pixels keep their alpha.
 */
#include "gui/controls/memory_dc.h"

#include <wx/image.h>

using tmn::Pixel;

qwxMemoryDC::qwxMemoryDC(qwxBitmap& target) : target_(target), before_(target) {
    // An empty target selects nothing, and the destructor then returns at once because scratch_ is
    // not valid.
    if (!target_.hasPixelData()) return;
    // The image is not cleared because the loop writes every byte.
    wxImage image(target_.width(), target_.height(), false);
    unsigned char* rgb = image.GetData();
    // i counts pixels across rows, three bytes each: pixel (2, 1) in a 10-pixel-wide bitmap is i =
    // 12, at bytes 36 to 38.
    size_t i = 0;
    for (int y = 0; y < target_.height(); ++y) {
        const Pixel* row = target_.row(y);
        for (int x = 0; x < target_.width(); ++x, ++i) {
            rgb[3 * i] = row[x].red;
            rgb[3 * i + 1] = row[x].green;
            rgb[3 * i + 2] = row[x].blue;
        }
    }
    scratch_ = wxBitmap(image, 24);
    SelectObject(scratch_);
}

qwxMemoryDC::~qwxMemoryDC() {
    if (!scratch_.IsOk()) return;
    // Deselecting the scratch bitmap comes before converting it, so the drawing is read back from
    // a bitmap no longer selected into the context.
    SelectObject(wxNullBitmap);
    const wxImage image = scratch_.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    size_t i = 0;
    for (int y = 0; y < target_.height(); ++y) {
        Pixel* row = target_.row(y);
        const Pixel* old = before_.row(y);
        for (int x = 0; x < target_.width(); ++x, ++i) {
            Pixel& p = row[x];
            p.red = rgb[3 * i];
            p.green = rgb[3 * i + 1];
            p.blue = rgb[3 * i + 2];
            // A pixel drawn in exactly its old colour keeps its old alpha.
            if (p.red != old[x].red || p.green != old[x].green || p.blue != old[x].blue) p.alpha = 255;
        }
    }
}
