/*
 * Tests AnalysisWindow, whose create fills a Hann window of the given count, its element-wise
 * inverse and a gain, and whose apply multiplies a buffer by the window, either in place or into
 * another buffer.
 */
#include "dsp/foundation/analysis_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

TEST(AnalysisWindow, Hann1024) {
    AnalysisWindow w;
    w.create(1024);
    EXPECT_EQ(w.count(), 1024);
    EXPECT_EQ(w.type(), 1);
    EXPECT_EQ(w.window()[0], 0.0f);
    EXPECT_EQ(w.window()[1023], 0.0f);
    // Where the window is zero the inverse holds 1, since dividing by zero is not possible.
    EXPECT_EQ(w.inverse()[0], 1.0f);
    EXPECT_EQ(w.inverse()[1023], 1.0f);
    EXPECT_LT(w.window()[511], 1.0f);
    EXPECT_LT(w.window()[512], 1.0f);
    EXPECT_GT(w.window()[511], 0.99999f);
    EXPECT_EQ(w.window()[511], w.window()[512]);
    // Gain is the count over the window's sum: a Hann window with denominator count - 1 sums to
    // (1024 - 1) / 2 = 511.5.
    EXPECT_NEAR(w.gain(), 1024.0f / 511.5f, 1e-4f);
    EXPECT_FLOAT_EQ(w.inverse()[100], 1.0f / w.window()[100]);
    EXPECT_FLOAT_EQ(w.window()[256], float(0.5 - 0.5 * std::cos(6.283185307179586 * 256.0 / 1023.0)));
}

TEST(AnalysisWindow, SmallAndEmptyCounts) {
    struct Case {
        int count;
        int size;
        float gain;
    };
    // Counts of zero or below give an empty window with gain 1. Three points {0, 1, 0} sum to 1,
    // which gives gain 3.
    const Case cases[] = {
        {1, 1, 1.0f}, {0, 0, 1.0f}, {-5, 0, 1.0f}, {2, 2, 1.0f}, {3, 3, 3.0f}};  // two points sum to 0: gain 1
    for (const Case& c : cases) {
        AnalysisWindow w;
        w.create(c.count);
        EXPECT_EQ(w.count(), c.size) << c.count;
        EXPECT_FLOAT_EQ(w.gain(), c.gain) << c.count;
        if (c.count == 1) {
            EXPECT_EQ(w.window()[0], 1.0f);
            EXPECT_EQ(w.inverse()[0], 1.0f);
        }
        float buffer[3] = {2.0f, 2.0f, 2.0f};
        // apply runs even on an empty window, and the first element must stay finite.
        w.apply(buffer, buffer);
        EXPECT_TRUE(std::isfinite(buffer[0]));
    }
    AnalysisWindow two;
    two.create(2);
    EXPECT_EQ(two.window()[0], 0.0f);
    EXPECT_EQ(two.window()[1], 0.0f);
}

TEST(AnalysisWindow, ApplyInPlaceAndReleaseAndRebuild) {
    AnalysisWindow w;
    w.create(8192);
    std::vector<float> data(8192, 2.0f);
    std::vector<float> copy(8192);
    ASSERT_NO_ALLOCATION(w.apply(data.data(), copy.data()));
    // Applying in place must give the same result as writing to a separate buffer.
    ASSERT_NO_ALLOCATION(w.apply(data.data(), data.data()));
    EXPECT_EQ(data, copy);
    EXPECT_FLOAT_EQ(data[4096], 2.0f * w.window()[4096]);
    // release empties the window, and create can build a new one afterwards.
    w.release();
    EXPECT_EQ(w.count(), 0);
    w.create(16);
    EXPECT_EQ(w.count(), 16);
}

}  // namespace
}  // namespace tmn::test
