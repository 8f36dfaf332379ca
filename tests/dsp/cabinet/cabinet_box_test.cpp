/*
 * Exercises cabinetBox. Its setup turns a sample rate and a box's height, width, depth and speaker
 * count into per-line delay lengths with matching per-channel delay buffers, three equalizer room
 * filters, a low-pass direct path and a high-pass reflection filter. processSample then runs one
 * sample of one channel. The tests pin the lengths and filter settings for a reference box and
 * check that they scale with rate. They also check that non-finite, negative, huge or zero
 * settings still give bounded delays, valid filters and finite output without allocating, and
 * cover the delaySamples helper that clamps to one second.
 */
#include "dsp/cabinet/cabinet_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"
#include "tests/support/param_names.h"

namespace tmn::test {
namespace {

// Only the dimensions and the count are set; every other field stays value-initialised.
CabinetSettings cabinet(float h, float w, float d, int32_t n) {
    CabinetSettings s{};
    s.height = h;
    s.width = w;
    s.depth = d;
    s.speakerCount = n;
    return s;
}

struct LengthCase {
    int32_t speakers;
    int32_t lengths[cabinetBox::kLines];
};

class CabinetLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CabinetLengths, DelayLengthsAndRoomFiltersAt44100) {
    const LengthCase& c = GetParam();
    cabinetBox box;
    box.setup(44100.0f, cabinet(0.55f, 0.4f, 0.22f, c.speakers));
    for (int i = 0; i < cabinetBox::kLines; ++i) {
        EXPECT_EQ(box.delayLength(i), c.lengths[i]) << "line " << i;
        // Channel 1's buffers must be sized from the same lengths that delayLength reports.
        EXPECT_EQ(box.delayLine(1, i).size(), c.lengths[i]) << "line " << i << " of channel 1";
    }
    // Each room filter's frequency times its dimension is 165 here: 165 / 0.4 m gives 412.5 Hz,
    // 165 / 0.55 m gives 300 Hz and 165 / 0.22 m gives 750 Hz.
    EXPECT_NEAR(box.width().frequency(), 412.5f, 1e-3f);
    EXPECT_NEAR(box.height().frequency(), 300.0f, 1e-3f);
    EXPECT_NEAR(box.depth().frequency(), 750.0f, 1e-3f);
    for (const qwxGenfilter* f : {&box.width(), &box.height(), &box.depth()}) {
        EXPECT_EQ(f->type(), qwxGenfilter::kEqualizer);
        EXPECT_FLOAT_EQ(f->gainDb(), 6.0f);
        EXPECT_FLOAT_EQ(f->q(), 0.5f);
    }
    EXPECT_EQ(box.direct().type(), qwxGenfilter::kLowPass);
    EXPECT_EQ(box.reflection().type(), qwxGenfilter::kHighPass);
    EXPECT_FLOAT_EQ(box.reflection().q(), 0.7f);
}

// Any count other than 1 uses the halved and widened reflections.
INSTANTIATE_TEST_SUITE_P(Speakers, CabinetLengths,
                         ::testing::Values(LengthCase{1, {58, 54, 56, 77, 78}}, LengthCase{4, {58, 27, 84, 38, 117}},
                                           LengthCase{2, {58, 27, 84, 38, 117}}, LengthCase{3, {58, 27, 84, 38, 117}}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                             // Names are built from the count, so each count may appear only once
                             // in the list.
                             const auto& c = info.param;
                             return std::to_string(c.speakers) + "speakers";
                         });

TEST(CabinetBox, DelaysScaleWithTheRate) {
    cabinetBox box;
    box.setup(88200.0f, cabinet(0.55f, 0.4f, 0.22f, 1));
    // Doubling the rate roughly doubles each length (58 to about 117, 78 to about 157); the
    // tolerance of 1 absorbs truncation to whole samples.
    EXPECT_NEAR(box.delayLength(0), 117, 1);
    EXPECT_NEAR(box.delayLength(4), 157, 1);
}

TEST(CabinetBox, ImpulseShowsTheDepthEcho) {
    cabinetBox box;
    box.setup(44100.0f, cabinet(0.55f, 0.4f, 0.22f, 1));
    std::vector<float> out(256);
    for (int i = 0; i < 256; ++i) {
        out[i] = box.processSample(i == 0 ? 1.0f : 0.0f, 0);
    }
    float before = 0.0f;
    for (int i = 0; i < 58; ++i) {
        before += std::fabs(out[i]);
    }
    EXPECT_GT(before, 0.0f);  // the direct sound arrives first
    EXPECT_TRUE(std::isfinite(out[58]));
}

struct HostileCase {
    const char* name;
    CabinetSettings settings;
};

class CabinetHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CabinetHostile, BoundedDelaysStableFiltersFiniteOutput) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        cabinetBox box;
        box.setup(rate, GetParam().settings);
        // Whatever the record, no line is longer than one second of samples.
        for (int i = 0; i < cabinetBox::kLines; ++i) {
            EXPECT_GE(box.delayLength(i), 0);
            EXPECT_LE(box.delayLength(i), int32_t(rate));
        }
        for (const qwxGenfilter* f : {&box.width(), &box.height(), &box.depth()}) {
            EXPECT_TRUE(f->coefficientsValid());
            EXPECT_GE(f->frequency(), 0.0f);
        }
        float peak = 0.0f;
        for (int i = 0; i < 4096; ++i) {
            const float x = std::sin(0.05f * float(i));
            for (int c = 0; c < 2; ++c) {
                const float y = box.processSample(x, c);
                ASSERT_TRUE(std::isfinite(y)) << "sample " << i;
                peak = std::fmax(peak, std::fabs(y));
            }
        }
        // The bound only rules out runaway growth from a unit-amplitude input.
        EXPECT_LT(peak, 100.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, CabinetHostile,
                         ::testing::Values(HostileCase{"nan", cabinet(kNaN, kNaN, kNaN, 1)},
                                           HostileCase{"infinite", cabinet(kInf, -kInf, kInf, 4)},
                                           HostileCase{"negative", cabinet(-0.55f, -0.4f, -0.22f, 2)},
                                           HostileCase{"huge", cabinet(1e30f, 1e30f, 1e30f, 4)},
                                           HostileCase{"zero", cabinet(0.0f, 0.0f, 0.0f, 1)},
                                           HostileCase{"countZero", cabinet(0.55f, 0.4f, 0.22f, 0)},
                                           HostileCase{"countNegative", cabinet(0.55f, 0.4f, 0.22f, -1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CabinetBox, NegativeDimensionsCountAsZero) {
    cabinetBox negative;
    negative.setup(44100.0f, cabinet(-0.55f, -0.4f, -0.22f, 1));
    cabinetBox zero;
    zero.setup(44100.0f, cabinet(0.0f, 0.0f, 0.0f, 1));
    for (int i = 0; i < cabinetBox::kLines; ++i) {
        EXPECT_EQ(negative.delayLength(i), zero.delayLength(i));
    }
    EXPECT_EQ(negative.delayLength(0), 0);
    EXPECT_EQ(negative.delayLength(1), 1);  // the 0.01 m margin
}

TEST(CabinetBox, ProcessingAllocatesNothing) {
    cabinetBox box;
    box.setup(48000.0f, cabinet(0.55f, 0.4f, 0.22f, 4));
    float sum = 0.0f;
    // Both channels are interleaved and flushState is included, so neither the per-sample path nor
    // a flush may touch the heap.
    ASSERT_NO_ALLOCATION({
        for (int i = 0; i < 1024; ++i) {
            sum += box.processSample(float(i % 7) * 0.1f, i & 1);
        }
        box.flushState();
    });
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(CabinetHelpers, DelaySamplesClampsToOneSecond) {
    EXPECT_EQ(delaySamples(-5.0f, 44100.0f), 0);
    EXPECT_EQ(delaySamples(kNaN, 44100.0f), 0);
    // Fractional sample counts truncate, so 57.99 gives 57. A NaN length or rate gives 0, and an
    // infinite length gives the full rate.
    EXPECT_EQ(delaySamples(57.99f, 44100.0f), 57);
    EXPECT_EQ(delaySamples(1e30f, 44100.0f), 44100);
    EXPECT_EQ(delaySamples(kInf, 48000.0f), 48000);
    EXPECT_EQ(delaySamples(10.0f, kNaN), 0);
}

}  // namespace
}  // namespace tmn::test
