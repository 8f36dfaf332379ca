// amp_01 builds its valve and diode tables before its preparation takes the lock. Tables built for records that then
// change (a tweak dialog, a preset block) are not used: the module renders as one prepared from the new records.
#include <gtest/gtest.h>

#include <vector>

#include "modules/amps/amp_01.h"
#include "tests/modules/amps/amp_01_records.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

void changeRecords(amp_01& amp) {
    amp.record<TubeParameters>(kAmp01Preamp2)->mu *= 1.25f;
    amp.record<TubeParameters>(kAmp01Power)->supply *= 0.8f;
    amp.record<DiodeSettings>(kAmp01Diode)->threshold = 0.4f;
}

TEST(Amp01Prebuilt, TablesBuiltBeforeARecordChangeAreRebuiltFromTheNewRecords) {
    TestEngine engineA, engineB;
    auto* direct = new amp_01(&engineA);
    auto* stale = new amp_01(&engineB);
    engineA.insertModule(direct);
    engineB.insertModule(stale);

    direct->unprepare();
    changeRecords(*direct);
    direct->prepare();

    stale->unprepare();
    stale->OnBeforeLockedPrepare();
    changeRecords(*stale);
    stale->prepare();

    const std::vector<float> x = sine(110.0f, 44100.0f, 4410, 0.3f);
    EXPECT_EQ(renderModuleMono(*direct, x, 64), renderModuleMono(*stale, x, 64));
    EXPECT_EQ(stale->liveTube(kAmp01Preamp2)->mu(), stale->record<TubeParameters>(kAmp01Preamp2)->mu);
}

TEST(Amp01Prebuilt, RePreparedAtAnotherRateRendersAsAModulePreparedThere) {
    TestEngine fresh, switched;
    fresh.setSampleRate(96000.0f);
    switched.setSampleRate(44100.0f);
    auto* a = new amp_01(&fresh);
    auto* b = new amp_01(&switched);
    fresh.insertModule(a);
    switched.insertModule(b);
    switched.setSampleRate(96000.0f);

    const std::vector<float> x = sine(220.0f, 96000.0f, 9600, 0.3f);
    EXPECT_EQ(renderModuleMono(*a, x, 64), renderModuleMono(*b, x, 64));
}

}  // namespace
}  // namespace tmn::test
