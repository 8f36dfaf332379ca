/*
 * Tests miking, which setup builds from a sample rate, microphone settings and the cabinet's
 * speaker count. The result is one delayed, weighted tap per loudspeaker and channel, with each
 * channel's gains summing to 1, plus per-model filters picked from a table. With inUse at 0,
 * miking is bypassed and passes samples through, and processSample handles one sample of one
 * channel. The cases pin delays and gains, the tap count for valid and invalid speaker counts, and
 * the filters per model. They also check bounded, finite behaviour for hostile records and that
 * processing allocates nothing.
 */
#include "dsp/cabinet/miking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"
#include "tests/support/param_names.h"

namespace tmn::test {
namespace {

CabinetSettings cabinet(int32_t n) {
    CabinetSettings s{};
    s.height = 0.55f;
    s.width = 0.4f;
    s.depth = 0.22f;
    s.speakerCount = n;
    return s;
}

MikingSettings mic(float distance, float radius, float angle, int32_t model, int32_t inUse = 1) {
    MikingSettings s{};
    s.distance = distance;
    s.radius = radius;
    s.angle = angle;
    s.inUse = inUse;
    s.model = model;
    return s;
}

TEST(Miking, MicrophoneInFrontOfOneSpeakerGivesOneTapPerChannel) {
    miking m;
    m.setup(44100.0f, mic(0.15f, 0.05f, 0.0f, 0), cabinet(1));
    ASSERT_FALSE(m.bypassed());
    ASSERT_EQ(m.tapCount(), 1);
    // The channels' delays differ, 21 against 29 samples, while the lone tap takes the whole gain
    // of 1.
    EXPECT_EQ(m.tapDelay(0, 0), 21);
    EXPECT_EQ(m.tapDelay(0, 1), 29);
    EXPECT_FLOAT_EQ(m.tapGain(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(m.tapGain(0, 1), 1.0f);
}

TEST(Miking, FourSpeakersGainsAddUpToOneAndFavourTheNearest) {
    miking m;
    m.setup(44100.0f, mic(0.05f, 0.1f, 0.0f, 0), cabinet(4));
    ASSERT_EQ(m.tapCount(), 4);
    for (int c = 0; c < 2; ++c) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j) {
            sum += m.tapGain(j, c);
            EXPECT_GT(m.tapGain(j, c), 0.0f);
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
    // Channel 1 sits at x = +0.21 m, nearest to the right-hand loudspeakers (taps 1 and 3).
    EXPECT_LT(m.tapDelay(1, 1), m.tapDelay(0, 1));
    // The nearer tap, which has the shorter delay, also gets the larger gain.
    EXPECT_GT(m.tapGain(1, 1), m.tapGain(0, 1));
}

TEST(Miking, NotInUsePassesItsInputUnchanged) {
    miking m;
    m.setup(44100.0f, mic(0.15f, 0.05f, 0.0f, 0, 0), cabinet(1));
    EXPECT_TRUE(m.bypassed());
    // A bypassed miking has no taps and returns each sample bit for bit on either channel.
    EXPECT_EQ(m.tapCount(), 0);
    for (float x : {0.0f, 0.5f, -1.25f, 1e-30f}) {
        EXPECT_EQ(m.processSample(x, 0), x);
        EXPECT_EQ(m.processSample(x, 1), x);
    }
}

struct CountCase {
    int32_t speakers;
    int32_t taps;
};

class MikingSpeakerCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(MikingSpeakerCount, TapsFollowTheLoudspeakers) {
    miking m;
    // Counts 1, 2 and 4 give one tap per loudspeaker; every other count here (0, 3, -1, 5) falls
    // back to a single tap.
    m.setup(48000.0f, mic(0.1f, 0.0f, 0.0f, 0), cabinet(GetParam().speakers));
    EXPECT_EQ(m.tapCount(), GetParam().taps);
    for (int j = 0; j < m.tapCount(); ++j) {
        // Even with radius 0, every tap delay is at least one sample at a distance of 0.1 m.
        EXPECT_GT(m.tapDelay(j, 0), 0);
    }
    for (int i = 0; i < 512; ++i) {
        ASSERT_TRUE(std::isfinite(m.processSample(i == 0 ? 1.0f : 0.0f, i & 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MikingSpeakerCount,
                         ::testing::Values(CountCase{1, 1}, CountCase{2, 2}, CountCase{4, 4}, CountCase{0, 1},
                                           CountCase{3, 1}, CountCase{-1, 1}, CountCase{5, 1}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             // The counts include -1, and test names may hold only letters, digits
                             // and underscores, hence numberName instead of std::to_string.
                             return numberName(c.speakers) + "speakers";
                         });

struct ModelCase {
    int32_t model;
    int32_t filters;
    int firstType;
    float firstHz;
};

class MikingModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(MikingModels, ActiveFiltersOfTheTable) {
    const ModelCase& c = GetParam();
    miking m;
    m.setup(44100.0f, mic(0.15f, 0.05f, 0.0f, c.model), cabinet(1));
    // The model picks how many filters are active and, for the first one, its type and frequency,
    // alike on both channels. Models -1 and 20 lie outside the table and leave none active.
    EXPECT_EQ(m.activeFilterCount(), c.filters);
    if (c.filters > 0) {
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(m.filter(0, ch).type(), c.firstType);
            EXPECT_FLOAT_EQ(m.filter(0, ch).frequency(), c.firstHz);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MikingModels,
                         ::testing::Values(ModelCase{0, 2, 5, 150.0f}, ModelCase{1, 2, 3, 2300.0f},
                                           ModelCase{2, 2, 1, 7100.0f}, ModelCase{6, 3, 1, 7100.0f},
                                           ModelCase{7, 2, 1, 9000.0f}, ModelCase{12, 2, 1, 6000.0f},
                                           ModelCase{13, 1, 5, 10.0f}, ModelCase{14, 1, 1, 6300.0f},
                                           ModelCase{15, 2, 1, 6300.0f}, ModelCase{17, 3, 1, 6300.0f},
                                           ModelCase{19, 3, 1, 6300.0f}, ModelCase{-1, 0, 0, 0.0f},
                                           ModelCase{20, 0, 0, 0.0f}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             const auto& c = info.param;
                             return "model" + numberName(c.model);
                         });

TEST(Miking, BassCutModelsSetTheirShelf) {
    const float expected[] = {-6.0f, -9.0f, -12.0f, -18.0f};
    for (int i = 0; i < 4; ++i) {
        miking m;
        // Models 3 to 6 each put a low shelf at 190 Hz in filter slot 2, with cuts of 6, 9, 12 and
        // 18 dB.
        m.setup(44100.0f, mic(0.15f, 0.05f, 0.0f, 3 + i), cabinet(1));
        EXPECT_EQ(m.filter(2, 0).type(), qwxGenfilter::kLowShelf);
        EXPECT_FLOAT_EQ(m.filter(2, 0).gainDb(), expected[i]);
        EXPECT_FLOAT_EQ(m.filter(2, 1).frequency(), 190.0f);
    }
}

TEST(Miking, WithoutFiltersTheTapIsAPureDelay) {
    miking m;
    m.setup(44100.0f, mic(0.15f, 0.05f, 0.0f, 20), cabinet(1));
    for (int i = 0; i < 40; ++i) {
        // Model 20 has no filters, so the impulse comes out intact at sample 21, which is channel
        // 0's delay for this microphone and box.
        const float y = m.processSample(i == 0 ? 1.0f : 0.0f, 0);
        EXPECT_FLOAT_EQ(y, i == 21 ? 1.0f : 0.0f) << i;
    }
}

struct HostileMic {
    const char* name;
    MikingSettings settings;
};

class MikingHostile : public ::testing::TestWithParam<HostileMic> {};

TEST_P(MikingHostile, BoundedTapsAndFiniteOutput) {
    for (float rate : {44100.0f, 96000.0f}) {
        miking m;
        // Each hostile record is set up with four loudspeakers at two rates; delays must stay
        // within 0 to rate samples and gains must stay finite.
        m.setup(rate, GetParam().settings, cabinet(4));
        for (int j = 0; j < m.tapCount(); ++j) {
            for (int c = 0; c < 2; ++c) {
                EXPECT_GE(m.tapDelay(j, c), 0);
                EXPECT_LE(m.tapDelay(j, c), int32_t(rate));
                EXPECT_TRUE(std::isfinite(m.tapGain(j, c)));
            }
        }
        for (int i = 0; i < 2048; ++i) {
            ASSERT_TRUE(std::isfinite(m.processSample(std::sin(0.01f * float(i)), i & 1)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, MikingHostile,
                         ::testing::Values(HostileMic{"nan", mic(kNaN, kNaN, kNaN, 0)},
                                           HostileMic{"negative", mic(-0.15f, -0.05f, -1.0f, 3)},
                                           HostileMic{"huge", mic(1e30f, 1e30f, 1e30f, 17)},
                                           HostileMic{"modelNegative", mic(0.15f, 0.05f, 0.0f, -1)},
                                           HostileMic{"model20", mic(0.15f, 0.05f, 0.0f, 20)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Miking, ProcessingAllocatesNothing) {
    miking m;
    // Model 19 with four loudspeakers gives four taps and three filters per channel.
    m.setup(96000.0f, mic(0.15f, 0.05f, 0.3f, 19), cabinet(4));
    float sum = 0.0f;
    ASSERT_NO_ALLOCATION({
        for (int i = 0; i < 1024; ++i) {
            sum += m.processSample(float(i % 5) * 0.1f, i & 1);
        }
        m.flushState();
    });
    EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace tmn::test
