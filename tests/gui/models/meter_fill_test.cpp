/*
 * Checks drawMeter, which paints a meter from a lit and an unlit image of its own size, and
 * meterModeOf, which picks the mode from the bitmap's shape. It also checks meterPosition and
 * meterSplit, which turn a ControlValue into a 0..1 position and then into a boundary. The drawing
 * cases read one pixel per line along the long side: lit lines come before the split, unlit lines
 * after it, and at most one mixed line sits between.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "gui/models/meter_fill.h"
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

// The lit colour is red-heavy and the unlit colour blue-heavy, and they differ by 230 in both red
// and blue, so either channel of a mixed line gives the unlit weight.
constexpr Pixel kLit{250, 20, 20, 255};
constexpr Pixel kUnlit{20, 20, 250, 255};

// The colour of line i (a column of a horizontal meter, a row of a vertical one) of a drawn meter.
Pixel line(const qwxBitmap& meter, int i) { return meter.width() > meter.height() ? meter.at(i, 0) : meter.at(0, i); }

TEST(MeterFill, LinesShowTheLitAndUnlitImagesAroundTheSplit) {
    struct Case {
        const char* name;
        int width, height;
        double d;
        int lastLit;       // last line fully from the lit image; -1 for none
        int crossLine;     // the cross-faded line; -1 for none
        float unlitShare;  // weight of the unlit image on it
        int firstUnlit;    // first line fully from the unlit image
    };
    const Case cases[] = {
        {"horizontal half", 100, 8, 0.5, 48, 49, 0.0f, 50},
        {"vertical half", 8, 100, 0.5, 48, 49, 0.0f, 50},
        {"horizontal g 30.25", 100, 8, 0.3025, 28, 29, 0.25f, 30},
        {"horizontal empty", 100, 8, 0.0, -1, -1, 0.0f, 0},
        {"horizontal full", 100, 8, 1.0, 98, 99, 0.0f, 100},
        {"vertical at 0 shows the lit image all along", 8, 100, 0.0, 98, 99, 0.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qwxBitmap meter = solidBitmap(c.width, c.height, {0, 0, 0, 255});
        drawMeter(meter, solidBitmap(c.width, c.height, kLit), solidBitmap(c.width, c.height, kUnlit), c.d);
        const int length = std::max(c.width, c.height);
        for (int i = 0; i <= c.lastLit; ++i) ASSERT_EQ(line(meter, i), kLit) << "line " << i;
        for (int i = c.firstUnlit; i < length; ++i) ASSERT_EQ(line(meter, i), kUnlit) << "line " << i;
        // Expected blue is 20 + share × 230 and red is 250 − share × 230, so a share of 0.25 gives
        // about 77.5 and 192.5, within a tolerance of 1.
        if (c.crossLine >= 0) {
            const Pixel p = line(meter, c.crossLine);
            EXPECT_NEAR(p.blue, 20 + c.unlitShare * 230, 1.0);
            EXPECT_NEAR(p.red, 250 - c.unlitShare * 230, 1.0);
        }
    }
}

// A square bitmap is drawn in a single colour: at d 0 the corners show the unlit image and at 1
// the lit image.
TEST(MeterFill, SquareMeterCrossFades) {
    struct Case {
        double d;
        Pixel colour;
    };
    for (const Case& c : {Case{0.0, kUnlit}, Case{1.0, kLit}}) {
        qwxBitmap meter = solidBitmap(12, 12, {0, 0, 0, 255});
        drawMeter(meter, solidBitmap(12, 12, kLit), solidBitmap(12, 12, kUnlit), c.d);
        EXPECT_EQ(meter.at(0, 0), c.colour);
        EXPECT_EQ(meter.at(11, 11), c.colour);
    }
    // Wider than tall gives Horizontal, taller than wide gives Vertical, and equal sides give
    // CrossFade.
    EXPECT_EQ(meterModeOf(120, 8), MeterMode::Horizontal);
    EXPECT_EQ(meterModeOf(8, 100), MeterMode::Vertical);
    EXPECT_EQ(meterModeOf(12, 12), MeterMode::CrossFade);
}

// -3.4028235e38, the lowest float, is read as silence and gives 0. NaN and 1e40 must leave the
// value where the preceding setValue(minimum) put it, so those positions are 0 too. Minus 6 in the
// range -60..0 gives (−6 + 60) / 60 = 0.9.
TEST(MeterFill, PositionStaysInsideZeroToOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool setRange;
        double minimum, maximum, curve, value;
        double d;
    };
    const Case cases[] = {
        {"silence before the range", false, 0, 0, -1, -3.4028235e38, 0.0},
        {"silence in a dB range", true, -60, 0, -1, -3.4028235e38, 0.0},
        {"silence with a log taper, no range", false, 0, 0, 3, -3.4028235e38, 0.0},
        {"far above before the range", false, 0, 0, -1, 3.0e38, 1.0},
        {"equal ends", true, -6, -6, -1, -6, 0.0},
        {"NaN is ignored", true, -60, 0, -1, nan, 0.0},
        {"1e40 is ignored", true, -60, 0, -1, 1e40, 0.0},
        {"minus 6 dB", true, -60, 0, -1, -6, 0.9},
        {"above the range", true, -60, 0, -1, 12, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlValue value;
        value.setCurve(c.curve);
        if (c.setRange) value.setRange(c.minimum, c.maximum);
        // Setting the minimum first gives an ignored value a known earlier value to stay at.
        value.setValue(c.minimum);
        value.setValue(c.value);
        const double d = meterPosition(value);
        EXPECT_NEAR(d, c.d, 1e-6);
        for (MeterMode mode : {MeterMode::Horizontal, MeterMode::Vertical}) {
            const MeterSplit split = meterSplit(mode, d, 120);
            EXPECT_GE(split.boundary, 0);
            EXPECT_LE(split.boundary, 120);
        }
    }
    // Positions no ControlValue produced (NaN, ±1e40 and infinity) must still yield a boundary
    // inside 0..120.
    for (double d : {nan, 1e40, -1e40, std::numeric_limits<double>::infinity()}) {
        const MeterSplit split = meterSplit(MeterMode::Horizontal, d, 120);
        EXPECT_GE(split.boundary, 0);
        EXPECT_LE(split.boundary, 120);
    }
}

}  // namespace
}  // namespace tmn::test
