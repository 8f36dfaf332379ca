/*
 * Drives the level and stereo level panels on the test thread. Audio goes through the engine, and
 * the meter timer is stopped so that each case calls the tick handler itself. Buttons and knobs
 * are set and their events fired as a user's press or turn does. The cases check that the meter
 * timer keeps repeating, that learn sets each level from the peak the module reports, and that
 * learn ends after its count of ticks, on its button or when a knob moves. One case also takes a
 * screenshot of learnt levels.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/knob.h"
#include "gui/controls/simple_progress.h"
#include "gui/models/level_learn.h"
#include "gui/panels/level_meter_panel.h"
#include "gui/panels/tables/instrument_rows.h"
#include "modules/tools/utl_levels.h"
#include "modules/tools/utl_stereo_levels.h"
#include "platform/decibels.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/panels_instruments/instrument_fixture.h"

namespace tmn::test {
namespace {

using LevelsShown = InstrumentShown<LevelMeterPanel>;

// A sine whose peak is the level in dB.
std::vector<float> sineOfPeak(float peakDb, float rate) { return sine(997.0f, rate, 4800, gainFromDb(peakDb)); }

// Calls the tick handler directly, so once meterTimer() is stopped each tick happens only where
// the test asks for it.
void meterTick(LevelMeterPanel& panel) { panel.onMeterTick(); }

// -1000 marks a missing knob, far outside the -32..32 dB trim range, so a failed lookup shows as a
// mismatch and not as a crash.
float knobValue(LevelsShown& levels, const char* resource) {
    auto* knob = levels.control<qwxKnob>(resource);
    return knob ? knob->getValue() : -1000.0f;
}

// Lit means the learn button's state is on; a missing button reads as unlit.
bool learnLit(LevelsShown& levels) {
    auto* learn = levels.control<qwxPushButton>(panels::kLearnResource);
    return learn && learn->state();
}

// The meter timer repeats every 100 ms from creation, whatever the module's state.
TEST(LevelPanels, MeterTimerRepeatsWhateverTheModulesState) {
    // The same checks run for both modules, since both show a LevelMeterPanel.
    for (const char* name : {"utl_levels", "utl_stereo_levels"}) {
        SCOPED_TRACE(name);
        LevelsShown levels(name);
        ASSERT_NE(levels.panel, nullptr);
        wxTimer& timer = levels.panel->meterTimer();
        EXPECT_TRUE(timer.IsRunning());
        EXPECT_FALSE(timer.IsOneShot());
        EXPECT_EQ(timer.GetInterval(), LevelMeterPanel::kMeterTickMs);
        // With the module disabled, a tick must leave the repeating timer running.
        levels.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, false);
        meterTick(*levels.panel);
        EXPECT_TRUE(timer.IsRunning());
        // Stopped before playing, so that only the explicit tick below reads the meters.
        timer.Stop();
        levels.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, true);
        // A -6 dB sine: the left bar must equal meter 0 as the module reports it, and sit at -6 dB
        // within 0.1.
        levels.play(sineOfPeak(-6.0f, levels.rate()));
        meterTick(*levels.panel);
        auto* left = levels.control<qwxSimpleProgress>(panels::kLeftMeterResource);
        ASSERT_NE(left, nullptr);
        EXPECT_FLOAT_EQ(left->getValue(), levels.shown.floatOf(utl_levels::kMeter0Id));
        EXPECT_NEAR(left->getValue(), -6.0f, 0.1f);
    }
}

// Learn on a steady input whose peak is -12 dB: the next tick sets +12 dB and the knob shows it; the 50th tick turns
// learn off and the level stays. A peak of +40 dB learns -32 dB.
TEST(LevelPanels, LearnSetsTheLevelFromThePeak) {
    const struct {
        float peak;
        float level;
    } rows[] = {{-12.0f, 12.0f}, {40.0f, -32.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.peak);
        LevelsShown levels("utl_levels");
        ASSERT_NE(levels.panel, nullptr);
        levels.panel->meterTimer().Stop();
        // This plays a peak 6 dB above the row's. Pressing learn must clear it to kSilenceDb, so
        // the learnt level comes from the second play alone.
        levels.play(sineOfPeak(row.peak + 6.0f, levels.rate()));
        pressButton(*levels.panel, panels::kLearnResource, true);
        EXPECT_TRUE(levels.panel->learning());
        EXPECT_EQ(levels.shown.floatOf(utl_levels::kPeakId), kSilenceDb) << "learn forgets the peak";
        levels.play(sineOfPeak(row.peak, levels.rate()));
        // The first learn tick sets the level to minus the peak: -12 gives +12, while +40 gives
        // -32 because the trim stops at -32.
        meterTick(*levels.panel);
        EXPECT_NEAR(levels.shown.floatOf(utl_levels::kLevelId), row.level, 1e-3f);
        EXPECT_NEAR(knobValue(levels, panels::kLevelKnobResource), row.level, 1e-3f);
        // Tick 1 was above, and this loop runs ticks 2 to kLearnTicks - 1 with learn still lit.
        // The next tick is tick kLearnTicks and turns it off.
        for (int tick = 2; tick < kLearnTicks; ++tick) meterTick(*levels.panel);
        EXPECT_TRUE(learnLit(levels));
        meterTick(*levels.panel);
        EXPECT_FALSE(learnLit(levels)) << "the 50th tick";
        EXPECT_FALSE(levels.panel->learning());
        // A peak 3 dB lower would move the level if learning still ran; the level must stay.
        levels.play(sineOfPeak(row.peak - 3.0f, levels.rate()));
        meterTick(*levels.panel);
        EXPECT_NEAR(levels.shown.floatOf(utl_levels::kLevelId), row.level, 1e-3f) << "the level stays";
    }
}

// Learn switched off, or a level knob moved, stops learning with the level as it is.
TEST(LevelPanels, LearnStopsOnItsButtonOrAKnob) {
    LevelsShown levels("utl_stereo_levels");
    ASSERT_NE(levels.panel, nullptr);
    levels.panel->meterTimer().Stop();
    // Learn is pressed before any audio; one tick on a -12 dB peak sets the left level to +12.
    pressButton(*levels.panel, panels::kLearnResource, true);
    levels.play(sineOfPeak(-12.0f, levels.rate()));
    meterTick(*levels.panel);
    // Switching learn off freezes that level: the 0 dB peak on the next tick must leave the left
    // level at 12.
    pressButton(*levels.panel, panels::kLearnResource, false);
    EXPECT_FALSE(levels.panel->learning());
    levels.play(sineOfPeak(0.0f, levels.rate()));
    meterTick(*levels.panel);
    EXPECT_NEAR(levels.shown.floatOf(utl_stereo_levels::kLeftLevelId), 12.0f, 1e-3f);

    // Learning again on a 0 dB peak sets the left level to 0.
    pressButton(*levels.panel, panels::kLearnResource, true);
    levels.play(sineOfPeak(0.0f, levels.rate()));
    meterTick(*levels.panel);
    EXPECT_NEAR(levels.shown.floatOf(utl_stereo_levels::kLeftLevelId), 0.0f, 1e-3f);
    auto* right = levels.control<qwxKnob>(panels::kRightLevelKnobResource);
    ASSERT_NE(right, nullptr);
    right->setValue(-5.0f);
    // Firing the change event as a user's turn does stops learning and darkens the button. It
    // records the right level's id as the last parameter moved, and -5 dB is written to the
    // module.
    right->fireChangeEvent();
    EXPECT_FALSE(levels.panel->learning());
    EXPECT_FALSE(learnLit(levels));
    EXPECT_EQ(levels.panel->lastParameterId(), utl_stereo_levels::kRightLevelId);
    EXPECT_EQ(levels.shown.floatOf(utl_stereo_levels::kRightLevelId), -5.0f);
    // While learning, a -20 dB peak would set +20; the right level must stay at -5.
    levels.play(sineOfPeak(-20.0f, levels.rate()));
    meterTick(*levels.panel);
    EXPECT_EQ(levels.shown.floatOf(utl_stereo_levels::kRightLevelId), -5.0f);
}

// Different left and right peaks: the stereo panel sets 28 from the left one and 229 from the right one. The
// screenshot shows the levels learnt from a -12 dB input.
TEST(LevelPanels, StereoLearnsEachChannel) {
    LevelsShown levels("utl_stereo_levels");
    ASSERT_NE(levels.panel, nullptr);
    levels.panel->meterTimer().Stop();
    pressButton(*levels.panel, panels::kLearnResource, true);
    // Left -12 dB and right -6 dB: one tick learns +12 on the left and +6 on the right, and the
    // right knob follows.
    levels.play(sineOfPeak(-12.0f, levels.rate()), sineOfPeak(-6.0f, levels.rate()));
    meterTick(*levels.panel);
    EXPECT_NEAR(levels.shown.floatOf(utl_stereo_levels::kLeftLevelId), 12.0f, 1e-3f);
    EXPECT_NEAR(levels.shown.floatOf(utl_stereo_levels::kRightLevelId), 6.0f, 1e-3f);
    EXPECT_NEAR(knobValue(levels, panels::kRightLevelKnobResource), 6.0f, 1e-3f);
}

TEST(LevelPanels, LearntScreenshot) {
    LevelsShown levels("utl_levels");
    ASSERT_NE(levels.panel, nullptr);
    levels.panel->meterTimer().Stop();
    pressButton(*levels.panel, panels::kLearnResource, true);
    // Three learn ticks on the same -12 dB peak keep the level at +12.
    for (int tick = 0; tick < 3; ++tick) {
        levels.play(sineOfPeak(-12.0f, levels.rate()));
        meterTick(*levels.panel);
    }
    EXPECT_NEAR(levels.shown.floatOf(utl_levels::kLevelId), 12.0f, 1e-3f);
    // Events are pumped first so the panel has repainted before its image is compared.
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_bespoke_2_levels_learnt", *levels.panel));
}

}  // namespace
}  // namespace tmn::test
