#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/models/tuner_display.h"
#include "gui/panels/utl_multi_tuner_gui.h"
#include "modules/tools/utl_multi_tuner.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/panels_instruments/instrument_fixture.h"

namespace tmn::test {
namespace {

using MultiTunerShown = InstrumentShown<utl_multi_tuner_gui>;

constexpr std::array<int, 6> kStandardTuning{19, 24, 29, 34, 38, 43};

int noteIdOfString(int string) { return utl_multi_tuner::kFirstNoteId + 2 * string; }

TimerAfterTick multiTunerTick(utl_multi_tuner_gui& panel) {
    panel.onDisplayTick();
    return stopAfterTick(panel.displayTimer());
}

// The strings at their targets, detuned by the cents (NaN leaves a string out), 0.1 each, over a faint noise.
std::vector<float> strings(const std::array<double, 6>& cents, float rate, int count) {
    std::vector<Partial> partials;
    for (int k = 0; k < 6; ++k) {
        if (std::isnan(cents[static_cast<size_t>(k)])) continue;
        const double f =
            440.0 / 16.0 *
            std::pow(2.0, (kStandardTuning[static_cast<size_t>(k)] + cents[static_cast<size_t>(k)] / 100.0) / 12.0);
        partials.push_back({static_cast<float>(f), 0.1f, 0.7f * static_cast<float>(k)});
    }
    std::vector<float> signal = sumOfSines(partials, rate, count);
    const std::vector<float> floor = noise(23u, count, 1e-4f);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] += floor[i];
    return signal;
}

// Up and down on string k send id 212 + 2(k - 1) with the target one note higher or lower, and the string's name
// shows the new note.
TEST(MultiTunerPanel, StepButtonsSendTheStringsNote) {
    MultiTunerShown tuner("utl_multi_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    auto& module = dynamic_cast<utl_multi_tuner&>(tuner.module());
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        const int target = tuner.shown.intOf(noteIdOfString(k));
        EXPECT_EQ(target, kStandardTuning[static_cast<size_t>(k)]);
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringNoteNames[k]), module.noteName(target));
        tuner.panel->forgetLastParameter();
        pressButton(*tuner.panel, panels::kStringStepUp[k], true);
        EXPECT_EQ(tuner.panel->lastParameterId(), noteIdOfString(k));
        EXPECT_EQ(tuner.shown.intOf(noteIdOfString(k)), target + 1);
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringNoteNames[k]), module.noteName(target + 1));
        pressButton(*tuner.panel, panels::kStringStepDown[k], true);
        pressButton(*tuner.panel, panels::kStringStepDown[k], true);
        EXPECT_EQ(tuner.shown.intOf(noteIdOfString(k)), target - 1);
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringNoteNames[k]), module.noteName(target - 1));
        for (int other = 0; other < 6; ++other) {
            if (other == k) continue;
            EXPECT_EQ(tuner.shown.intOf(noteIdOfString(other)), kStandardTuning[static_cast<size_t>(other)]);
        }
        module.setIntParameter(noteIdOfString(k), target);
    }
}

// 95 up gives 96 ("-"), 96 up and 0 down send nothing; a stored note outside comes back in at the end it passed.
TEST(MultiTunerPanel, StepsStopAtTheEnds) {
    MultiTunerShown tuner("utl_multi_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    const struct {
        int stored;
        bool up;
        int after;
        bool sends;
        const char* name;
    } rows[] = {{95, true, 96, true, "-"},  {96, true, 96, false, "-"},  {0, false, 0, false, "A 0"},
                {1, false, 0, true, "A 0"}, {200, false, 96, true, "-"}, {-7, true, 0, true, "A 0"}};
    constexpr int kString = 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        tuner.module().setIntParameter(noteIdOfString(kString), row.stored);
        tuner.panel->forgetLastParameter();
        pressButton(*tuner.panel, row.up ? panels::kStringStepUp[kString] : panels::kStringStepDown[kString], true);
        EXPECT_EQ(tuner.shown.intOf(noteIdOfString(kString)), row.after);
        EXPECT_EQ(tuner.panel->lastParameterId(), row.sends ? noteIdOfString(kString) : -1);
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringNoteNames[kString]), row.name);
    }
}

// A target outside the table reads "-"; 0 is "A 0" and 48 "A 4" at 440 Hz.
TEST(MultiTunerPanel, TargetNamesComeFromTheModulesTable) {
    MultiTunerShown tuner("utl_multi_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    const struct {
        int note;
        const char* name;
    } rows[] = {{97, "-"}, {1000, "-"}, {-1, "-"}, {96, "-"}, {0, "A 0"}, {48, "A 4"}, {19, "E 1"}};
    for (const auto& row : rows) {
        tuner.module().setIntParameter(noteIdOfString(5), row.note);
        tuner.panel->refreshControls();
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringNoteNames[5]), row.name) << row.note;
    }
}

// A chord of the six default strings, each detuned differently: each string's text is the integer part of the
// module's reading, which lies within 2 cents of the string's detuning.
TEST(MultiTunerPanel, ChordShowsEachStringsCents) {
    MultiTunerShown tuner("utl_multi_tuner", 44100.0f);
    ASSERT_NE(tuner.panel, nullptr);
    tuner.panel->displayTimer().Stop();
    const std::array<double, 6> detunes{-15.0, 9.0, -6.0, 15.0, -11.0, 4.0};
    tuner.play(strings(detunes, tuner.rate(), static_cast<int>(2 * tuner.rate())));
    EXPECT_EQ(multiTunerTick(*tuner.panel).interval, utl_multi_tuner_gui::kTickMs);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        const float cents = tuner.shown.floatOf(utl_multi_tuner::kFirstCentsId + 2 * k, 1000.0f);
        EXPECT_NEAR(cents, detunes[static_cast<size_t>(k)], 2.0);
        char expected[16];
        std::snprintf(expected, sizeof expected, "(%d)", static_cast<int>(cents));
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringCents[k]), expected);
    }
}

// One string played, the others silent: the played strip lights green with its cents, the silent ones stay dark and
// show no cents; their phases stay in range however long their fixed readings last.
TEST(MultiTunerPanel, OneStringPlayed) {
    MultiTunerShown tuner("utl_multi_tuner", 44100.0f);
    ASSERT_NE(tuner.panel, nullptr);
    tuner.panel->displayTimer().Stop();
    const double nan = std::nan("");
    tuner.play(strings({nan, 6.0, nan, nan, nan, nan}, tuner.rate(), static_cast<int>(2 * tuner.rate())));
    for (int tick = 0; tick < 40; ++tick) multiTunerTick(*tuner.panel);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_GE(tuner.panel->stringPhase(k), kStringStrobe.lowest);
        EXPECT_LE(tuner.panel->stringPhase(k), 0.0f);
        EXPECT_EQ(labelOf(*tuner.panel, panels::kStringCents[k]).empty(), k != 1);
    }
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_bespoke_2_multi_tuner_one_string", *tuner.panel));
}

TEST(MultiTunerPanel, IdleModuleTicksOnceASecond) {
    MultiTunerShown tuner("utl_multi_tuner");
    ASSERT_NE(tuner.panel, nullptr);
    tuner.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, false);
    const TimerAfterTick idle = multiTunerTick(*tuner.panel);
    EXPECT_EQ(idle.interval, utl_multi_tuner_gui::kIdleTickMs);
    EXPECT_TRUE(idle.oneShot);
    tuner.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, true);
    EXPECT_EQ(multiTunerTick(*tuner.panel).interval, utl_multi_tuner_gui::kTickMs);
}

}  // namespace
}  // namespace tmn::test
