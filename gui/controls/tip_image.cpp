/*
 * Renders a tip's text into a bordered image sized to the text's measured extent plus margins.
 */
#include "gui/controls/tip_image.h"

#include <wx/tokenzr.h>

#include "gui/controls/memory_dc.h"

namespace tmn {

std::unique_ptr<qwxBitmap> makeTipImage(const wxString& text, qwxFontBunch& fonts) {
    wxFont* font = fonts.getFont(12, false);
    wxCoord width = 0;
    wxCoord height = 0;
    {
        // The text is measured on a 1 x 1 probe so the image size is known before it is made; the
        // 8 below adds the 4-pixel margin on each side.
        qwxBitmap probe(1, 1);
        qwxMemoryDC dc(probe);
        dc.SetFont(*font);
        dc.GetMultiLineTextExtent(text, &width, &height);
    }
    auto image = std::make_unique<qwxBitmap>(width + 8, height + 8);
    if (!image->hasPixelData()) return image;  // too large to show: the tip stays hidden
    qwxBitmap::tintRect(*image, 0, 0, 10000, 10000, {255, 255, 255}, 1.0f);
    qwxBitmap::drawBorder(*image, {0, 0, 0});
    {
        qwxMemoryDC dc(*image);
        dc.SetFont(*font);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        int y = 4;
        // Empty tokens are kept, so a blank line still takes its 12 pixels: "a\n\nb" draws at y 4,
        // 16 and 28. Lines step by a fixed 12 pixels, not the measured line height.
        wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens()) {
            dc.DrawText(lines.GetNextToken(), 4, y);
            y += 12;
        }
    }
    return image;
}

}  // namespace tmn
