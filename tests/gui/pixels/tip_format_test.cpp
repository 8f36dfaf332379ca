/*
 * Tests isTipFormat and the two tooltip formatters. A Skin format may hold at most one floating
 * conversion besides %% escapes, and a Value format may add one plain %s after the number. Any
 * format the check refuses comes out of formatTip and formatValueText unchanged, as each refused
 * case's shown text equals its format.
 */
#include <gtest/gtest.h>

#include "gui/pixels/tip_format.h"

namespace tmn::test {
namespace {

TEST(TipFormat, SkinTipsTakeOneFloatingConversionOrNone) {
    struct Case {
        const char* format;
        bool valid;
        const char* shown;  // for the value 1.25
    } cases[] = {
        {"%.1f dB", true, "1.2 dB"},
        {"%+08.3e", true, "+1.250e+00"},
        {"%g%%", true, "1.25%"},
        {"Click to insert\xE2\x80\xA6", true, "Click to insert\xE2\x80\xA6"},
        {"50%% wet", true, "50% wet"},
        {"%s", false, "%s"},
        {"%n", false, "%n"},
        {"%d", false, "%d"},
        {"%f %f", false, "%f %f"},
        {"100%", false, "100%"},
        {"%.02f %s", false, "%.02f %s"},
        {"%Lf", false, "%Lf"},
        {"%*f", false, "%*f"},
        {"%99999f", false, "%99999f"},
    };
    // One table drives both the validity check and the rendering, so each rendering follows from
    // the validity verdict.
    for (const Case& c : cases) {
        EXPECT_EQ(isTipFormat(c.format, TipFormatKind::Skin), c.valid) << c.format;
        EXPECT_EQ(formatTip(c.format, 1.25), c.shown) << c.format;
    }
}

TEST(TipFormat, ValueFormatsMayAddOneStringAfterTheNumber) {
    struct Case {
        const char* format;
        bool valid;
        const char* shown;  // for 0.5 and "ms"
    } cases[] = {
        {"%.02f %s", true, "0.50 ms"},       {"%.1f", true, "0.5"},           {"%s %f", false, "%s %f"},
        {"%.1f %s %s", false, "%.1f %s %s"}, {"%.1f %5s", false, "%.1f %5s"}, {"no number", false, "no number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTipFormat(c.format, TipFormatKind::Value), c.valid) << c.format;
        // "ms" fills the %s only in formats that pass; a width on %s, as in %5s, already makes the
        // format invalid.
        EXPECT_EQ(formatValueText(c.format, 0.5, "ms"), c.shown) << c.format;
    }
}

}  // namespace
}  // namespace tmn::test
