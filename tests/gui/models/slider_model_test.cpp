/*
 * Tests the slider model in four parts. SliderGeometry maps positions 0..1 to thumb-centre pixels
 * along a track whose travel is the track length minus the thumb size, with position 0 at the left
 * or bottom. SliderValue turns drag pixels into values through the taper and inversion, and writes
 * clamped values into bound words. The drawing helpers place the thumb and pick text colours, and
 * formatValueText formats printf-style.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "gui/models/slider_drawing.h"
#include "gui/models/slider_geometry.h"
#include "gui/models/slider_value.h"
#include "gui/pixels/tapers.h"
#include "gui/pixels/tip_format.h"
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

struct GeometryCase {
    const char* name;
    int width, height, thumbWidth, thumbHeight;
    bool vertical, labelled;
    int trackY, trackWidth, trackHeight, travel;
    int pixelAt0, pixelAtHalf, pixelAt1;
};

// Horizontal, 200 px with a 10 px thumb: travel is 190, and the pixel is 5 at position 0, 5 + 95 =
// 100 at 0.5 and 195 at 1. Vertical labelled, 120 px: 24 px go to labels, leaving a 96 px track at
// y 12 with travel 86, and position 0 sits at the bottom, 12 + 86 + 5 = 103.
TEST(SliderGeometry, TrackTravelAndPixelsOfPositions) {
    const GeometryCase cases[] = {
        {"horizontal", 200, 14, 10, 14, false, false, 0, 200, 14, 190, 5, 100, 195},
        {"horizontal labelled", 200, 30, 10, 14, false, true, 12, 200, 14, 190, 5, 100, 195},
        {"vertical", 14, 120, 14, 10, true, false, 0, 14, 120, 110, 115, 60, 5},
        {"vertical labelled", 14, 120, 14, 10, true, true, 12, 14, 96, 86, 103, 60, 17},
        {"thumb fills the track", 10, 14, 10, 14, false, false, 0, 10, 14, 0, 5, 5, 5},
        {"no images", 200, 30, 0, 0, false, true, 12, 200, 0, 200, 0, 100, 200},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SliderGeometry g =
            SliderGeometry::of(c.width, c.height, c.thumbWidth, c.thumbHeight, c.vertical, c.labelled);
        EXPECT_EQ(g.trackX, 0);
        EXPECT_EQ(g.trackY, c.trackY);
        EXPECT_EQ(g.trackWidth, c.trackWidth);
        EXPECT_EQ(g.trackHeight, c.trackHeight);
        EXPECT_EQ(g.travel(), c.travel);
        EXPECT_EQ(g.pixelOfPosition(0.0), c.pixelAt0);
        EXPECT_EQ(g.pixelOfPosition(0.5), c.pixelAtHalf);
        EXPECT_EQ(g.pixelOfPosition(1.0), c.pixelAt1);
        // With zero travel every pixel maps to position 0, here a pixel 7 past the end.
        if (g.travel() > 0) {
            EXPECT_DOUBLE_EQ(g.positionOfPixel(c.pixelAt0), 0.0);
            EXPECT_DOUBLE_EQ(g.positionOfPixel(c.pixelAt1), 1.0);
        } else {
            EXPECT_EQ(g.positionOfPixel(c.pixelAt1 + 7), 0.0);
        }
        // Dragging needs both travel and a thumb image with width.
        EXPECT_EQ(g.canDrag(), c.travel > 0 && c.thumbWidth > 0);
    }
}

TEST(SliderGeometry, ThumbRectangleAndOffsets) {
    const SliderGeometry horizontal = SliderGeometry::of(200, 30, 10, 14, false, true);
    // The rectangle is one pixel larger than the 10 × 14 thumb in each direction and starts half a
    // thumb before the centre pixel. That puts it at 100 − 5 = 95, so it spans x 95..105 and
    // misses 110.
    const SliderGeometry::Rect h = horizontal.thumbRect(0.5);
    EXPECT_EQ(h.x, 95);
    EXPECT_EQ(h.y, 12);
    EXPECT_EQ(h.width, 11);
    EXPECT_EQ(h.height, 15);
    EXPECT_TRUE(h.contains(100, 20));
    EXPECT_FALSE(h.contains(110, 20));
    EXPECT_EQ(horizontal.thumbOffset(1.0), 190);
    EXPECT_EQ(horizontal.thumbOffset(1.5), 285);  // horizontal offsets are not clamped

    const SliderGeometry vertical = SliderGeometry::of(14, 120, 14, 10, true, false);
    const SliderGeometry::Rect v = vertical.thumbRect(1.0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.width, 15);
    EXPECT_EQ(v.height, 11);
    // Vertical offsets count from the top and are clamped: position 0 is 110 px down, anything
    // below 0 stays there, and anything above 1 stays at 0.
    EXPECT_EQ(vertical.thumbOffset(0.0), 110);
    EXPECT_EQ(vertical.thumbOffset(-0.5), 110);
    EXPECT_EQ(vertical.thumbOffset(2.0), 0);
}

// NaN, ±1e40 and infinity must give a pixel within half the int range; the offset and rectangle
// calls are made only so they run on these inputs.
TEST(SliderGeometry, HostilePositionsStayInTheIntRange) {
    const SliderGeometry g = SliderGeometry::of(200, 30, 10, 14, false, false);
    for (double p : {std::numeric_limits<double>::quiet_NaN(), 1e40, -1e40, std::numeric_limits<double>::infinity()}) {
        const int pixel = g.pixelOfPosition(p);
        EXPECT_GE(pixel, INT_MIN / 2);
        EXPECT_LE(pixel, INT_MAX / 2);
        static_cast<void>(g.thumbOffset(p));
        static_cast<void>(g.thumbRect(p));
    }
}

TEST(SliderGeometry, LabelledHorizontalSliderKeepsRoomForItsTexts) {
    // A labelled horizontal slider needs 12 px beyond the 14 px thumb, the same 12 that the
    // labelled geometry puts before its track.
    EXPECT_EQ(sliderMinimumHeight(14, true), 26);
    EXPECT_EQ(sliderMinimumHeight(14, false), 14);
}

struct SliderDragCase {
    const char* name;
    double first, second, curve;
    int pixel;     // thumb centre, horizontal 200 px slider with a 10 px thumb
    double value;  // drag value before clamping
    float stored;  // after setValue
};

// On this slider, pixel p is position (p − 5) / 190, so 100, 290 and -90 give 0.5, 1.5 and -0.5.
// The linear drag values 5, 15 and -5 stay unclamped until setValue stores 5, 10 and 0. On the
// inverted 10..0 range, the left end drags to 10 and is stored as 0.
TEST(SliderValue, DragValuesFollowTaperAndInversion) {
    // The expected log value is computed with the same taper function, so the case follows it
    // rather than a fixed number.
    const double logHalf = exponentialKnobTaper(0.5, 3.0);
    const SliderDragCase cases[] = {
        {"linear middle", 0, 10, -1, 100, 5.0, 5.0f},
        {"linear past the end", 0, 10, -1, 290, 15.0, 10.0f},
        {"linear before the start", 0, 10, -1, -90, -5.0, 0.0f},
        {"log middle", -40, 12, 3, 100, -40 + 52 * logHalf, static_cast<float>(-40 + 52 * logHalf)},
        {"log past the end is clamped by the taper", -40, 12, 3, 400, 12.0, 12.0f},
        {"inverted middle", 10, 0, -1, 100, 5.0, 5.0f},
        {"inverted left end", 10, 0, -1, 5, 10.0, 0.0f},
    };
    const SliderGeometry g = SliderGeometry::of(200, 14, 10, 14, false, false);
    for (const SliderDragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SliderValue value;
        value.setCurve(c.curve);
        value.setMin(c.first);
        value.setMax(c.second);
        const double v = value.dragValue(g, c.pixel);
        EXPECT_NEAR(v, c.value, 1e-9);
        value.setValue(v);
        EXPECT_FLOAT_EQ(value.storedValue(), c.stored);
    }
}

// An inverted range keeps two readings: value() gives what the caller set, and storedValue() gives
// the mirrored word, 10 − 3 = 7. Each later change of an end, repeated or not, must bring value()
// back to 3.
TEST(SliderValue, EndsReapplyTheCallersReading) {
    SliderValue value;
    value.setRange(10, 0);
    value.setValue(3);
    EXPECT_TRUE(value.model().inverted());
    EXPECT_FLOAT_EQ(value.value(), 3.0f);
    EXPECT_FLOAT_EQ(value.storedValue(), 7.0f);
    value.setMin(0);
    value.setMin(0);
    EXPECT_FLOAT_EQ(value.value(), 3.0f);
    value.setMax(10);
    EXPECT_FLOAT_EQ(value.value(), 3.0f);
    value.setRange(10, 0);
    EXPECT_FLOAT_EQ(value.value(), 3.0f);
}

// Ends given low then high do not invert, even after an earlier range. The value left over from
// the 0..1 range lies below 5, so it reads back as the new minimum.
TEST(SliderValue, RangeGivenInOrderAfterOtherEndsDoesNotInvert) {
    SliderValue value;
    value.setRange(0, 1);
    value.setRange(5, 10);
    EXPECT_FALSE(value.model().inverted());
    EXPECT_FLOAT_EQ(value.value(), 5.0f);
}

// Binding writes the clamped current content back into the bound word: 99 becomes 10, -4 becomes
// 0, and the second float's -1 becomes 0 rather than taking the first binding's value. Each later
// setValue reaches all three words, with the int truncated, so 7.75 gives 7.
TEST(SliderValue, BindingsComeBackClampedAndFollowEverySet) {
    struct Case {
        const char* name;
        float record;      // the record word before binding
        float afterBind;   // the word after binding
        int intAfterBind;  // the int word (the record truncated) after binding
        double set;        // a later setValue
        float floatAfter;  // the bound floats
        int intAfter;      // the bound int
    };
    const Case cases[] = {
        {"inside", 2.5f, 2.5f, 2, 7.75, 7.75f, 7},
        {"above", 99.0f, 10.0f, 10, -3.0, 0.0f, 0},
        {"below", -4.0f, 0.0f, 0, 0.5, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliderValue value;
        value.setMin(0);
        value.setMax(10);
        float first = c.record;
        float second = -1.0f;
        int whole = static_cast<int>(c.record);
        value.bindFloat(&first);
        EXPECT_FLOAT_EQ(first, c.afterBind);
        value.bindInt(&whole);
        EXPECT_EQ(whole, c.intAfterBind);
        value.bindSecondFloat(&second);
        EXPECT_FLOAT_EQ(second, 0.0f);
        value.setValue(c.set);
        EXPECT_FLOAT_EQ(first, c.floatAfter);
        EXPECT_FLOAT_EQ(second, c.floatAfter);
        EXPECT_EQ(whole, c.intAfter);
        // After setRange the earlier bindings no longer receive values, so 15 never reaches first.
        value.setRange(0, 20);
        value.setValue(15);
        EXPECT_FLOAT_EQ(first, c.floatAfter) << "setRange clears the bindings";
    }
}

// The int is truncated toward zero: -2.75 gives -2, where flooring would give -3.
TEST(SliderValue, NegativeValuesTruncateTowardZeroInTheBoundInt) {
    SliderValue value;
    value.setRange(-10, 10);
    int whole = 0;
    value.bindInt(&whole);
    value.setValue(-2.75);
    EXPECT_EQ(whole, -2);
}

// The thumb shows the bottom image at 0 and the top image at 1, placed at its offset. On a 50 px
// horizontal slider with a 10 px thumb, position 1 starts at x 40; vertically, position 0 starts
// at y 40 and position 1 at y 0.
TEST(SliderDrawing, ThumbShowsBottomAtZeroAndTopAtOne) {
    struct Case {
        const char* name;
        bool vertical;
        double p;
        int x, y;      // thumb origin
        Pixel colour;  // its pixels
    };
    const Pixel top{200, 40, 40, 255};
    const Pixel bottom{40, 40, 200, 255};
    const Case cases[] = {
        {"horizontal at 0", false, 0.0, 0, 0, bottom},
        {"horizontal at 1", false, 1.0, 40, 0, top},
        {"vertical at 0", true, 0.0, 0, 40, bottom},
        {"vertical at 1", true, 1.0, 0, 0, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int thumbWidth = c.vertical ? 14 : 10;
        const int thumbHeight = c.vertical ? 10 : 14;
        const SliderGeometry g =
            SliderGeometry::of(c.vertical ? 14 : 50, c.vertical ? 50 : 14, thumbWidth, thumbHeight, c.vertical, false);
        qwxBitmap buffer = solidBitmap(c.vertical ? 14 : 50, c.vertical ? 50 : 14, {0, 0, 0, 255});
        drawSliderThumb(buffer, g, solidBitmap(thumbWidth, thumbHeight, top),
                        solidBitmap(thumbWidth, thumbHeight, bottom), c.p, 1.0f);
        EXPECT_EQ(buffer.at(c.x, c.y), c.colour);
        EXPECT_EQ(buffer.at(c.x + thumbWidth - 1, c.y + thumbHeight - 1), c.colour);
    }
}

// With zero-sized images the buffer must stay as it was, compared as 50 × 14 pixels from the first
// row on; track drawing then runs on the zero-height track with no check.
TEST(SliderDrawing, MissingImagesDrawNoThumb) {
    const SliderGeometry g = SliderGeometry::of(50, 14, 0, 0, false, false);
    qwxBitmap buffer = solidBitmap(50, 14, {10, 20, 30, 255});
    const qwxBitmap before = buffer;
    drawSliderThumb(buffer, g, qwxBitmap(), qwxBitmap(), 0.5, 1.0f);
    EXPECT_TRUE(std::equal(before.row(0), before.row(0) + 50 * 14, buffer.row(0)));
    drawSliderTrack(buffer, g, {10, 20, 30}, 1.0f);
}

// The unit fills the %s, so an empty unit leaves the trailing space, and a format without %s
// ignores the unit.
TEST(SliderValueText, DefaultFormatShowsTheNumberAndAnEmptyUnit) {
    EXPECT_EQ(formatValueText("%.02f %s", 1.5, ""), "1.50 ");
    EXPECT_EQ(formatValueText("%.2f dB", -6.0, ""), "-6.00 dB");
}

// Alpha 1 returns the text colour unchanged. At 0.33 the colour mixes with the average of the
// panel rows the span covers, (0 + 60) / 2 = 30, and rows above row 0 add nothing. A span wholly
// outside the bitmap falls back to the given colour.
TEST(SliderDrawing, DisabledTextsFadeIntoThePanelUnderThem) {
    // Rows 0..11 hold the panel: half black, half at 60; the rows below are white and never count.
    qwxBitmap buffer(10, 20);
    qwxBitmap::fill(buffer, {255, 255, 255}, true);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) buffer.at(x, y) = x < 5 ? Pixel{0, 0, 0, 255} : Pixel{60, 60, 60, 255};
    const Rgb text{237, 232, 219};
    const Rgb fallback{246, 245, 244};
    struct Case {
        int top, bottom;
        float alpha;
        Rgb colour;
    };
    for (const Case& c : {Case{0, 12, 1.0f, text}, Case{-12, 12, 1.0f, text},
                          Case{0, 12, 0.33f, qwxBitmap::mixColours(text, {30, 30, 30}, 0.33f)},
                          Case{-12, 12, 0.33f, qwxBitmap::mixColours(text, {30, 30, 30}, 0.33f)},
                          Case{20, 32, 0.33f, qwxBitmap::mixColours(text, fallback, 0.33f)},
                          Case{INT_MIN, INT_MIN, 0.33f, qwxBitmap::mixColours(text, fallback, 0.33f)}})
        EXPECT_EQ(sliderTextColour(buffer, c.top, c.bottom, text, fallback, c.alpha), c.colour) << c.top;
    // 237 × 0.33 + 30 × 0.67 is about 98, so this holds only if the text takes the 0.33 share.
    EXPECT_LT(sliderTextColour(buffer, 0, 12, text, fallback, 0.33f).red, 110) << "clearly dimmer than 237";
}

}  // namespace
}  // namespace tmn::test
