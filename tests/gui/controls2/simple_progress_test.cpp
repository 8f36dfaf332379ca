/*
 * Checks that skin-based progress meters draw the part of their lit image that drawMeter gives for
 * a value, over the panel's background. expectedMeter rebuilds the meter's pixels independently:
 * it fills with the background colour, copies in the panel at the meter's position, draws the
 * meter, and for a disabled meter blends the plain background back in. The tests compare that
 * rebuild with the meter's own pixel buffer.
 */
#include <string>

#include "engine/setup/process_folders.h"
#include "gui/controls/simple_progress.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/meter_fill.h"
#include "gui/pixels/copy_region.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

using MeterPanel = Controls2PanelTest;

// The meter as its skin images and drawMeter say it looks over the panel's background.
qwxBitmap expectedMeter(qwxSimpleProgress& meter, const qwxBitmap& background, double d, float alpha) {
    const qwxBitmap& lit = meter.maximumImage();
    qwxBitmap image(lit.width(), lit.height());
    const wxColour colour = meter.GetBackgroundColour();
    // A full-strength tint fills the image with the background colour wherever the panel copy does
    // not reach.
    qwxBitmap::tintRect(image, 0, 0, image.width(), image.height(), {colour.Red(), colour.Green(), colour.Blue()},
                        1.0f);
    copyRegion(image, background, meter.GetPosition().x, meter.GetPosition().y);
    // Kept so that a disabled meter can fade toward the background alone.
    const qwxBitmap backgroundOnly = image;
    drawMeter(image, lit, meter.minimumImage(), d);
    // With alpha 0.33 the background is blended over at 0.67, leaving the meter at a third of its
    // strength.
    if (alpha != 1.0f) qwxBitmap::blend(image, backgroundOnly, 0, 0, image.width(), image.height(), 0, 0, 1.0f - alpha);
    return image;
}

TEST_F(MeterPanel, MetersOfEveryShapeShowTheirValue) {
    struct Case {
        const char* name;
        double value;
        double d;
        bool enabled;
    };
    // d is the fraction of the meter expected to be lit for each value, for example 0.7 for -18 on
    // the horizontal meter. The disabled case is also drawn at one third.
    const Case cases[] = {
        {"IDS_TEST_METER_H", -18, 0.7, true},    {"IDS_TEST_METER_H", -6, 0.9, true},
        {"IDS_TEST_METER_LAMP", -30, 0.5, true}, {"IDS_TEST_METER_V", -6, 0.9, true},
        {"IDS_TEST_METER_V", -45, 0.25, true},   {"IDS_TEST_METER_H", -40, 1.0 / 3.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        auto* meter = find<qwxSimpleProgress>(c.name);
        ASSERT_TRUE(meter);
        ASSERT_TRUE(meter->maximumImage().hasPixelData());
        // A meter takes the size of its minimum image.
        EXPECT_EQ(meter->GetSize(), wxSize(meter->minimumImage().width(), meter->minimumImage().height()));
        meter->Enable(c.enabled);
        meter->setValue(c.value);
        waitForPaint(*meter);
        EXPECT_TRUE(samePixels(std::string("meter_") + c.name,
                               expectedMeter(*meter, *window->panel->pixelBuffer(), c.d, c.enabled ? 1.0f : 0.33f),
                               *meter->pixelBuffer()));
    }
}

TEST_F(MeterPanel, SilenceBeforeTheRangeIsSetDrawsAnEmptyMeter) {
    auto* meter = new qwxSimpleProgress(window->panel, wxID_ANY, wxPoint(500, 200));
    meter->setBitmapPath("skins");
    meter->setType(1);
    // The most negative float value, set before any range exists, should draw with d = 0, an empty
    // meter.
    meter->setValue(-3.4028235e38);
    waitForPaint(*meter);
    EXPECT_TRUE(samePixels("meter_silence", expectedMeter(*meter, *window->panel->pixelBuffer(), 0.0, 1.0f),
                           *meter->pixelBuffer()));
}

}  // namespace
}  // namespace tmn::test
