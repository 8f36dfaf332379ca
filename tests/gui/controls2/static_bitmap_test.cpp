/*
 * Tests the skin picture control. It checks that HSL skin modifiers are applied only once across
 * repaints, which file paths are loaded or ignored as a picture is set, freed and set again, and
 * that a disabled picture is drawn at a third over the panel. Results are compared with skin
 * images loaded directly, using samePixels or the exact samePicture helper.
 */
#include <string>

#include "engine/setup/process_folders.h"
#include "gui/controls/static_bitmap.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

using StaticBitmapPanel = Controls2PanelTest;

bool samePicture(const qwxBitmap& a, const qwxBitmap& b) {
    // A picture without pixel data never matches, even another empty one of the same size.
    if (a.width() != b.width() || a.height() != b.height() || !a.hasPixelData()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y))) return false;
    return true;
}

TEST_F(StaticBitmapPanel, SkinModifiersRecolourTheLogoExactlyOnce) {
    auto* logo = find<qwxStaticBitmap>("IDS_TEST_BITMAP_LOGO");
    ASSERT_TRUE(logo);
    qwxBitmap expected = skinImage("amp_01_logo.jpg");
    ASSERT_TRUE(expected.hasPixelData());
    qwxBitmap::modifyHsl(expected, 0.3f, 0.0f, 0.0f, 1.0f);
    waitForPaint(*logo);
    // The second repaint catches a modifier being applied again to the already recoloured picture.
    logo->Refresh();
    waitForPaint(*logo);
    EXPECT_EQ(logo->GetSize(), wxSize(expected.width(), expected.height()));
    EXPECT_TRUE(samePixels("static_bitmap_logo", expected, logo->picture()));
    EXPECT_TRUE(samePixels("static_bitmap_logo_render", expected, *logo->pixelBuffer()));
    EXPECT_EQ(logo->tipText(), "Amp logo");
}

TEST_F(StaticBitmapPanel, PictureIsKeptUntilFreed) {
    const qwxBitmap first = skinImage("amp_01_logo.jpg");
    const qwxBitmap second = skinImage("amp_03_logo.jpg");
    struct Case {
        const char* name;
        const char* firstPath;   // given at creation
        const char* secondPath;  // given next, without freeing
        bool freeThenSecond;     // then freed and given the second path again
        wxSize size;             // best size at the end
        const qwxBitmap* shown;  // picture at the end; null for none
    };
    // A missing file and a folder both leave a 1x1 best size and no picture. A second path given
    // while a picture is still held is ignored until freeBitmaps. An empty path loads nothing, so
    // the next path is used.
    const Case cases[] = {
        {"missing file", "skins/no_such_logo.jpg", nullptr, false, wxSize(1, 1), nullptr},
        {"a folder", "skins", nullptr, false, wxSize(1, 1), nullptr},
        {"second path keeps the first", "skins/amp_01_logo.jpg", "skins/amp_03_logo.jpg", false, wxSize(120, 80),
         &first},
        {"freed, then the second", "skins/amp_01_logo.jpg", "skins/amp_03_logo.jpg", true, wxSize(120, 80), &second},
        {"empty path waits for one", "", "skins/amp_03_logo.jpg", false, wxSize(120, 80), &second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bitmap = new qwxStaticBitmap(window->panel, wxID_ANY, wxPoint(500, 120));
        bitmap->setBitmapFile(c.firstPath);
        if (std::string(c.firstPath).empty()) {
            EXPECT_FALSE(bitmap->picture().hasPixelData());
        }
        if (c.secondPath) bitmap->setBitmapFile(c.secondPath);
        if (c.freeThenSecond) {
            bitmap->freeBitmaps();
            bitmap->setBitmapFile(c.secondPath);
        }
        // Each case is sized to its best size before painting, and that best size is checked
        // afterwards.
        bitmap->SetSize(bitmap->GetBestSize());
        bitmap->Refresh();
        waitForPaint(*bitmap);
        EXPECT_EQ(bitmap->GetBestSize(), c.size);
        if (c.shown) {
            EXPECT_TRUE(samePicture(bitmap->picture(), *c.shown));
        }
        bitmap->Destroy();
        pumpUntilIdle();
    }
}

TEST_F(StaticBitmapPanel, DisabledPictureIsBlendedAtOneThird) {
    auto* logo = find<qwxStaticBitmap>("IDS_TEST_BITMAP_LOGO");
    logo->Disable();
    waitForPaint(*logo);
    const qwxBitmap& picture = logo->picture();
    // The expected image is background colour, then the panel copied in, then the picture blended
    // over at 0.33.
    qwxBitmap expected(picture.width(), picture.height());
    const wxColour colour = logo->GetBackgroundColour();
    qwxBitmap::tintRect(expected, 0, 0, expected.width(), expected.height(),
                        {colour.Red(), colour.Green(), colour.Blue()}, 1.0f);
    copyRegion(expected, *window->panel->pixelBuffer(), logo->GetPosition().x, logo->GetPosition().y);
    qwxBitmap::blend(expected, picture, 0, 0, picture.width(), picture.height(), 0, 0, 0.33f);
    EXPECT_TRUE(samePixels("static_bitmap_disabled", expected, *logo->pixelBuffer()));
}

}  // namespace
}  // namespace tmn::test
