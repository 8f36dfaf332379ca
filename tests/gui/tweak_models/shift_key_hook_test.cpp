/*
 * Checks that the scope's triode-stage run reads the shift key through whatever query
 * setShiftKeyQuery installed. With no query the key reads released; with shiftHookHeld it reads
 * held and the output differs. Removing the query restores the released output exactly, so the
 * query leaves nothing behind in the stage run.
 */
#include "dsp/valve/shift_key_hook.h"

#include <gtest/gtest.h>

#include <vector>

#include "dsp/valve/tube.h"
#include "gui/models/scope_measurement.h"

namespace {

bool shiftHookHeld() { return true; }

// The oscilloscope's run of a private triode stage at 88.2 kHz.
std::vector<float> scopeStageOutput() {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, kTube12AX7Syl);
    qwxTube stage;
    stage.prepare(88200.0f, &record);
    return tmn::measureScopeStage(stage, 88200.0,
                                  tmn::ScopeSettings{.frequency = 300.0f, .levelDb = 0.0f, .periods = 5.0f})
        .output;
}

TEST(ShiftKeyHook, ScopeStageRunFollowsTheInstalledQuery) {
    tmn::setShiftKeyQuery(nullptr);
    EXPECT_FALSE(tmn::shiftKeyHeld());
    const std::vector<float> released = scopeStageOutput();
    tmn::setShiftKeyQuery(&shiftHookHeld);
    EXPECT_TRUE(tmn::shiftKeyHeld());
    const std::vector<float> held = scopeStageOutput();
    tmn::setShiftKeyQuery(nullptr);
    EXPECT_FALSE(tmn::shiftKeyHeld());
    ASSERT_EQ(held.size(), released.size());
    EXPECT_NE(held, released);
    EXPECT_EQ(scopeStageOutput(), released);
}

}  // namespace
