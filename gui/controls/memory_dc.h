#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "gui/pixels/bitmap.h"

// A memory device context through which wx draws text and shapes into a qwxBitmap, for its own life: the bitmap is
// copied into an opaque 24-bit wx bitmap, wx draws there, and on destruction the colours come back, with alpha 255
// wherever a pixel changed. Draw text only on opaque bitmaps. GUI thread.
class qwxMemoryDC : public wxMemoryDC {
public:
    explicit qwxMemoryDC(qwxBitmap& target);
    ~qwxMemoryDC() override;
    qwxMemoryDC(const qwxMemoryDC&) = delete;
    qwxMemoryDC& operator=(const qwxMemoryDC&) = delete;

private:
    qwxBitmap& target_;  // the bitmap drawn into
    qwxBitmap before_;   // its pixels when the context was made
    wxBitmap scratch_;   // the 24-bit copy wx draws on
};
