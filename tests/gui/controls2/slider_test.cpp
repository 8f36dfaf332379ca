/*
 * Tests the skin slider's drawing, sizing, label font fitting, mouse dragging and capture
 * handling, and its behaviour with an inverted range or missing images. FontSpySlider records the
 * font heights the slider tries, and CaptureNotice reaches the toolkit's capture-lost
 * notification. The SliderDrag fixture sets up a 210 px horizontal slider with range 0..100 at
 * value 50 and drives it through simulated mouse input. The scroll events collected by the panel
 * fixture are then compared with values worked out from the thumb travel.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/slider.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/slider_drawing.h"
#include "gui/pixels/copy_region.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

// A slider that records the font heights its texts try.
class FontSpySlider : public qwxSlider {
public:
    using qwxSlider::qwxSlider;
    // Font heights in the order the slider asked for them, including every retry while a text is
    // being fitted.
    std::vector<int> heights;

protected:
    wxFont* textFont(int pixelHeight) override {
        heights.push_back(pixelHeight);
        return qwxSlider::textFont(pixelHeight);
    }
};

// The toolkit's own notice to the window holding the capture that it lost it, as the platform layer sends it.
struct CaptureNotice : wxWindow {
    // NotifyCaptureLost is a protected static of the window base, so this derived struct only
    // exists to call it. It is never instantiated.
    static void send() { NotifyCaptureLost(); }
};

using SliderPanel = Controls2PanelTest;

// A type-1 slider made in code, as an editor makes one.
qwxSlider* makeSlider(wxWindow* parent, wxSize size, bool vertical, const char* folder = "skins") {
    auto* slider = new qwxSlider(parent, wxID_ANY, size);
    slider->setVertical(vertical);
    slider->setBitmapPath(folder);
    slider->setType(1);
    return slider;
}

TEST_F(SliderPanel, UnlabelledVerticalSliderDrawsTrackAndThumbOverThePanel) {
    auto* slider = find<qwxSlider>("IDS_TEST_SLIDER_V");
    ASSERT_TRUE(slider);
    ASSERT_TRUE(slider->hasThumb());
    const qwxBitmap top = skinImage("slider_1_top.png");
    const qwxBitmap bottom = skinImage("slider_1_bottom.png");
    struct Case {
        double value;
        bool enabled;
    };
    // The expected thumb position is value / 10. For example, 3 places the thumb at 0.3 of its
    // travel. The disabled case draws both track and thumb at alpha 0.33.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{10, true}, Case{3, false}}) {
        SCOPED_TRACE(c.value);
        slider->Enable(c.enabled);
        slider->setValue(c.value);
        waitForPaint(*slider);
        const float alpha = c.enabled ? 1.0f : 0.33f;
        const wxColour colour = slider->GetBackgroundColour();
        const Rgb background{colour.Red(), colour.Green(), colour.Blue()};
        qwxBitmap expected(slider->GetClientSize().x, slider->GetClientSize().y);
        // The fill covers anything the panel copy does not.
        qwxBitmap::fill(expected, background, true);
        copyRegion(expected, *window->panel->pixelBuffer(), slider->GetPosition().x, slider->GetPosition().y);
        drawSliderTrack(expected, slider->geometry(), background, alpha);
        drawSliderThumb(expected, slider->geometry(), top, bottom, c.value / 10.0, alpha);
        EXPECT_TRUE(samePixels("slider_vertical_" + std::to_string(c.value), expected, *slider->pixelBuffer()));
    }
}

TEST_F(SliderPanel, LabelledHorizontalSliderNeverTakesLessThanThumbAndTexts) {
    const int thumb = skinImage("slider_1_h_top.png").height();
    struct Case {
        const char* label;
        int askedHeight;
        int height;
    };
    // A label needs the thumb height plus 12 px, so a 16 px request grows. Without a label 16 is
    // kept, and 40 is already large enough.
    for (const Case& c : {Case{"Drive", 16, thumb + 12}, Case{"", 16, 16}, Case{"Drive", 40, 40}}) {
        SCOPED_TRACE(c.label);
        qwxSlider* slider = makeSlider(window->panel, wxSize(200, c.askedHeight), false);
        slider->setLabel(c.label);
        EXPECT_EQ(slider->GetSize().y, c.height);
        slider->Destroy();
    }
}

TEST_F(SliderPanel, LabelsShrinkToFitANarrowVerticalSlider) {
    struct Case {
        const char* label;
        bool triesSmaller;  // 12 px is too wide: 11 and 10 are tried
    };
    for (const Case& c : {Case{"I", false}, Case{"Presence control", true}}) {
        SCOPED_TRACE(c.label);
        auto* slider = new FontSpySlider(window->panel, wxID_ANY, wxSize(14, 120));
        slider->setVertical(true);
        slider->setBitmapPath("skins");
        slider->setType(1);
        slider->setValueFormat("%.0f");
        slider->setLabel(c.label);
        slider->Move(500, 60);
        waitForPaint(*slider);
        ASSERT_FALSE(slider->heights.empty());
        // Every label fit starts at 12 px. A long label on a 14 px wide slider retries at 11 and
        // then 10.
        EXPECT_EQ(slider->heights.front(), 12);
        const bool smaller = slider->heights.size() > 1 && slider->heights[1] == 11;
        EXPECT_EQ(smaller, c.triesSmaller);
        if (c.triesSmaller) {
            ASSERT_GE(slider->heights.size(), 3u);
            EXPECT_EQ(slider->heights[2], 10) << "10 px when even 11 is too wide";
        }
        slider->Destroy();
    }
}

class SliderDrag : public Controls2PanelTest {
protected:
    // Range 0..100 with the thumb at 50, placed at 330,150. It is painted before each test so that
    // the thumb geometry is known.
    SliderDrag() {
        slider = makeSlider(window->panel, wxSize(210, 14), false);
        slider->setRange(0, 100);
        slider->setValue(50);
        slider->Move(330, 150);
        pumpUntilIdle();
        waitForPaint(*slider);
    }
    // Screen position of a point of the slider.
    wxPoint at(int x, int y) const { return slider->ClientToScreen(wxPoint(x, y)); }

    qwxSlider* slider = nullptr;
};

TEST_F(SliderDrag, ClickingBesideTheThumbDoesNothing) {
    ASSERT_TRUE(slider->hasThumb());
    // Points far left of, right of, and near the right end of the thumb (centre x = 105, 10 px
    // wide). None of them should move the value or take the capture.
    for (int x : {10, 150, 205}) {
        mouseClickAt(at(x, 7));
        pumpUntilIdle();
    }
    EXPECT_FLOAT_EQ(slider->getValue(), 50.0f);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_FALSE(slider->HasCapture());
}

TEST_F(SliderDrag, OffCentreGrabKeepsItsOffsetAndEventsCarryUnclampedValues) {
    // The thumb centre of 50 is at x = 105 (thumb 10 px, travel 200 px); the press is 3 px right of it.
    drag(at(108, 7), 10, wxPoint(15, 0));
    std::vector<int> payloads;
    for (const Scroll& scroll : scrolls) {
        EXPECT_EQ(scroll.object, slider);
        EXPECT_EQ(scroll.id, slider->GetId());
        payloads.push_back(scroll.payload);
    }
    // The simulator may repeat a motion, and the press may bring one at its own point: 50, no jump.
    payloads.erase(std::unique(payloads.begin(), payloads.end()), payloads.end());
    if (!payloads.empty() && payloads.front() == 50) payloads.erase(payloads.begin());
    ASSERT_EQ(payloads.size(), 10u);
    for (size_t i = 0; i < payloads.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        // Truncation of 50 + 7.5k: k = 1 gives 57, and k = 10 gives 125, past the maximum of 100.
        EXPECT_EQ(payloads[i], static_cast<int>(50 + 7.5 * k)) << "step " << k;
    }
    EXPECT_EQ(payloads.back(), 125);
    // The events carry unclamped values, but the slider's own value stops at 100.
    EXPECT_FLOAT_EQ(slider->getValue(), 100.0f);
    EXPECT_FALSE(slider->dragging());
    EXPECT_FALSE(slider->HasCapture());
}

TEST_F(SliderDrag, CaptureLostMidDragEndsTheDrag) {
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(600, 50), wxSize(100, 100), wxBORDER_NONE);
    other->Show();
    pumpUntilIdle();
    // The final false leaves the button held, so the drag is still running when the grab is taken
    // away.
    drag(at(105, 7), 2, wxPoint(10, 0), false);
    ASSERT_TRUE(slider->dragging());
    ASSERT_TRUE(slider->HasCapture());
    grabPointerFor(*other);
    // Under Xvfb the foreign grab does not reach wx as a broken grab for every window; the notice the toolkit
    // sends then stands in for it (it leaves GTK's own capture mark, so HasCapture is not checked here).
    if (slider->HasCapture()) CaptureNotice::send();
    pumpUntilIdle();
    EXPECT_FALSE(slider->dragging());
    // The two drag steps before the capture was lost should already have produced events.
    EXPECT_TRUE(scrolls.size() >= 2);
    releaseForeignGrab();
    const float during = slider->getValue();
    mouseMoveTo(at(180, 7));
    pumpUntilIdle();
    // Once the drag has ended, further mouse motion must not move the value.
    EXPECT_FLOAT_EQ(slider->getValue(), during);
    mouseUp();
    other->Destroy();
    pumpUntilIdle();
}

// A slider destroyed in a drag (its panel rebuilt meanwhile) leaves no capture behind.
TEST_F(SliderDrag, ASliderDestroyedInADragLeavesNoCapture) {
    drag(at(105, 7), 2, wxPoint(10, 0), false);
    ASSERT_TRUE(slider->HasCapture());
    // A direct delete, unlike Destroy, runs the destructor immediately, so any capture has to be
    // gone when the next line checks it.
    delete slider;
    slider = nullptr;
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    mouseUp();
    pumpUntilIdle();
}

TEST_F(SliderPanel, SliderWithoutImagesDrawsNoThumbAndCannotBeDragged) {
    // A folder that does not exist leaves the slider without skin images.
    qwxSlider* slider = makeSlider(window->panel, wxSize(200, 30), false, "no such folder");
    slider->setLabel("Level");
    slider->setRange(0, 10);
    slider->Move(330, 200);
    waitForPaint(*slider);
    EXPECT_FALSE(slider->hasThumb());
    ASSERT_TRUE(slider->pixelBuffer());
    // Without images the slider still fills its pixel buffer, so it paints something.
    EXPECT_TRUE(slider->pixelBuffer()->hasPixelData());
    drag(slider->ClientToScreen(wxPoint(2, 20)), 3, wxPoint(20, 0));
    EXPECT_TRUE(scrolls.empty());
    EXPECT_FALSE(slider->dragging());
}

TEST_F(SliderPanel, SetRangeReversedMakesAnInvertedSlider) {
    qwxSlider* slider = makeSlider(window->panel, wxSize(200, 14), false);
    // A reversed range is stored as minimum 0 and maximum 10 with the inverted flag set.
    slider->setRange(10, 0);
    slider->setValue(2);
    EXPECT_TRUE(slider->valueModel().model().inverted());
    EXPECT_FLOAT_EQ(slider->valueModel().model().minimum(), 0.0f);
    EXPECT_FLOAT_EQ(slider->valueModel().model().maximum(), 10.0f);
    EXPECT_FLOAT_EQ(slider->getValue(), 2.0f);
    slider->setMin(0);
    // Setting the same minimum twice must not disturb the value.
    slider->setMin(0);
    EXPECT_FLOAT_EQ(slider->getValue(), 2.0f);
}

TEST_F(SliderPanel, DisabledTextsAreDrawnAtAThirdOverThePanel) {
    auto* slider = find<qwxSlider>("IDS_TEST_SLIDER_H");
    ASSERT_TRUE(slider);
    const SliderGeometry g = slider->geometry();
    // The brightest red in the text band, and the band's panel pixels alone.
    const auto brightestText = [&] {
        waitForPaint(*slider);
        int brightest = 0;
        const qwxBitmap& buffer = *slider->pixelBuffer();
        // Only the band of kTextBand rows just above the track is scanned, where the texts are
        // drawn.
        for (int y = g.trackY - SliderGeometry::kTextBand; y < g.trackY; ++y)
            for (int x = 0; x < buffer.width(); ++x) brightest = std::max<int>(brightest, buffer.at(x, y).red);
        return brightest;
    };
    qwxBitmap panel(slider->GetClientSize().x, slider->GetClientSize().y);
    copyRegion(panel, *window->panel->pixelBuffer(), slider->GetPosition().x, slider->GetPosition().y);
    const wxColour fg = slider->GetForegroundColour();
    const Rgb text{fg.Red(), fg.Green(), fg.Blue()};
    // The red level of the text colour blended at a third over the panel pixels of that band.
    const Rgb dimmed = sliderTextColour(panel, g.trackY - SliderGeometry::kTextBand, g.trackY, text, text, 0.33f);

    EXPECT_GE(brightestText(), text.red - 10);
    slider->Disable();
    // A tolerance of 2 allows for antialiasing and rounding around the dimmed colour.
    EXPECT_LE(brightestText(), dimmed.red + 2);
    EXPECT_LT(dimmed.red, text.red / 2) << "clearly dim against the enabled text";
    // The fixture's panel is shared with later tests, so the slider is enabled again.
    slider->Enable();
}

}  // namespace
}  // namespace tmn::test
