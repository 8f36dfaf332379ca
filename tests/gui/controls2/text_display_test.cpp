/*
 * Tests the skin text display. It checks where each row's text starts, which changes rebuild the
 * cached image (counted by composeCount), the fallback without images that fills the control with
 * its background and clamps the row count to 8, and the default image folder. firstInkRow finds
 * the first row where a render with text differs from one with empty rows.
 */
#include <wx/xrc/xmlres.h>

#include "gui/controls/text_display.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

using TextDisplayPanel = Controls2PanelTest;

// The lowest row holding a pixel different from the row's neighbours in the empty cache: the top of the drawn text.
int firstInkRow(const qwxBitmap& drawn, const qwxBitmap& empty, int top, int bottom) {
    // The scan covers rows top to bottom - 1 and returns the first y where any pixel differs. If
    // none differs it returns -1.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (!(drawn.at(x, y) == empty.at(x, y))) return y;
    return -1;
}

TEST_F(TextDisplayPanel, ThreeRowsOfTheSkinAreDrawnAtTheirPlaces) {
    auto* display = find<qwxTextDisplay>("IDS_TEST_TEXT_DISPLAY");
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->hasImages());
    EXPECT_EQ(display->rowCount(), 3);
    EXPECT_EQ(display->GetSize(), wxSize(240, 60));
    // Rendering the empty rows first gives the baseline that the text render is diffed against.
    for (int i = 0; i < 3; ++i) display->setRow(i, "");
    waitForPaint(*display);
    const qwxBitmap empty = *display->pixelBuffer();
    for (int i = 0; i < 3; ++i) display->setRow(i, "HELLO");
    waitForPaint(*display);
    const qwxBitmap& drawn = *display->pixelBuffer();
    for (int i = 0; i < 3; ++i) {
        const int top = TextDisplayLayout::rowY(i);
        const int ink = firstInkRow(drawn, empty, top, top + 11);
        EXPECT_GE(ink, top) << "row " << i;
        // Text has to start within 4 px below each row's top.
        EXPECT_LE(ink, top + 4) << "row " << i;
    }
    EXPECT_EQ(firstInkRow(drawn, empty, 0, 5), -1) << "nothing above the first row";
}

TEST_F(TextDisplayPanel, HandOverSizeAndRowChangesComposeAgainButTypeDoesNot) {
    auto* display = find<qwxTextDisplay>("IDS_TEST_TEXT_DISPLAY");
    waitForPaint(*display);
    const int before = display->composeCount();
    display->setType(1);
    display->Refresh();
    waitForPaint(*display);
    // setType with the same type and a Refresh must reuse the cache.
    EXPECT_EQ(display->composeCount(), before) << "setType keeps the cache";
    window->panel->handOverBackground();
    waitForPaint(*display);
    // Each background handover, size change and row change adds exactly one compose.
    EXPECT_EQ(display->composeCount(), before + 1);
    display->SetSize(wxSize(239, 60));
    waitForPaint(*display);
    EXPECT_EQ(display->composeCount(), before + 2);
    display->setRow(1, wxString::FromUTF8("Gain \xC3\xBC"));
    waitForPaint(*display);
    EXPECT_EQ(display->composeCount(), before + 3);
}

TEST_F(TextDisplayPanel, DisplayWithoutImagesFillsItsSizeAndDrawsAtMostEightRows) {
    auto* display = new qwxTextDisplay;
    display->Create(window->panel, wxID_ANY, wxPoint(20, 170), wxSize(200, 100), 0, "display");
    display->setBitmapPath("no such folder");
    display->setType(1);
    display->setRowCount(20);
    // Asking for 20 rows gives 8.
    EXPECT_EQ(display->rowCount(), 8);
    display->SetBackgroundColour(wxColour(30, 60, 90));
    waitForPaint(*display);
    EXPECT_FALSE(display->hasImages());
    const qwxBitmap* cache = display->pixelBuffer();
    ASSERT_TRUE(cache && cache->hasPixelData());
    EXPECT_EQ(cache->width(), 200);
    EXPECT_EQ(cache->height(), 100);
    // The bottom-right pixel of the 200x100 cache is the background colour, fully opaque.
    EXPECT_EQ(cache->at(199, 99), (Pixel{30, 60, 90, 255}));
}

TEST_F(TextDisplayPanel, SkinWithoutBitmapPathLooksUnderResourcesImages) {
    auto* display = new qwxTextDisplay;
    display->Create(window->panel, wxID_ANY, wxPoint(20, 170), wxSize(200, 100), 0, "display");
    EXPECT_EQ(display->imageFolder(), "resources/images");
    display->setBitmapPath("skins/");
    // A trailing slash is dropped from the folder.
    EXPECT_EQ(display->imageFolder(), "skins");
}

}  // namespace
}  // namespace tmn::test
