/*
 * Checks amp_01 through a fixture that hands a fresh module to a TestEngine, whose insertModule
 * prepares it. The tests then read registry facts, live filter and gain figures, diode clipping
 * and default records through the module's accessors. Parameters are set by numeric id with
 * setParameter. The table test builds its own engine and module for each row, so one row's
 * settings cannot leak into the next, and the silence test compares two prepared modules sample
 * for sample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "modules/amps/amp_01.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/amps/amp_01_records.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

class Amp01 : public ::testing::Test {
protected:
    void SetUp() override {
        amp = new amp_01(&engine);
        engine.insertModule(amp);  // prepares at 44100 Hz
    }
    TestEngine engine;
    amp_01* amp = nullptr;
};

// Slot 58 of the catalogue must name amp_01, and the name-based creator must build an amp_01. The
// unique_ptr frees that second instance at the end of the test, apart from the fixture's module.
TEST_F(Amp01, RegistryFacts) {
    EXPECT_STREQ(moduleCatalogue()[58].name, "amp_01");
    EXPECT_EQ(moduleCatalogue()[58].category, 4);
    const ModuleCreator creator = moduleCreatorFor("amp_01");
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<qwxModuleCore> made(creator(&engine));
    EXPECT_NE(dynamic_cast<amp_01*>(made.get()), nullptr);
    EXPECT_EQ(amp->OnGetName(), "amp_01");
    EXPECT_EQ(amp->OnGetDefaultChannels(), 1);
    EXPECT_EQ(amp->OnGetPresetSize(), 1300);
    EXPECT_EQ(amp->OnGetSplitterType(), 0);
    EXPECT_FALSE(amp->OnAcceptsOlderPresets());
}

// Each row acts on a freshly prepared module and checks one figure.
TEST_F(Amp01, GainTypesDriveAndDiodeSetTheirFiltersAndFactors) {
    // One check: act changes the fresh module, measure reads one float, and the row passes when
    // that float lies within tolerance of expected. A tolerance of 0 demands an exact match.
    struct Row {
        const char* what;
        std::function<void(amp_01&)> act;
        std::function<float(amp_01&)> measure;
        float expected;
        float tolerance;
    };
    // The drive rows pair an exact dB figure with a rounded factor: drive 0 gives gainFromDb(32)
    // and drive 10 gives gainFromDb(42). The diode rows need no act: clipDiode(-0.5) and
    // clipDiode(0.5) must cancel exactly, the negative result must not be positive, and
    // clipDiode(0) must come out with a clear sign bit.
    const Row rows[] = {
        {"fresh diode path low pass 1", [](amp_01&) {}, [](amp_01& m) { return m.diodeLowPass1Filter().frequency(); },
         6200.0f, 0.0f},
        {"fresh triode path low pass", [](amp_01&) {}, [](amp_01& m) { return m.triodeLowPassFilter().frequency(); },
         5500.0f, 0.0f},
        {"fresh output equaliser", [](amp_01&) {}, [](amp_01& m) { return m.outputEqualiserFilter().gainDb(); }, -16.0f,
         0.0f},
        {"gain type 3 at 0 sets the equaliser live", [](amp_01& m) { m.setParameter(108, 0.0f); },
         [](amp_01& m) { return m.outputEqualiserFilter().gainDb(); }, 0.0f, 0.0f},
        {"a later preparation restores the record's gain",
         [](amp_01& m) {
             // setParameter(108) moves the live equaliser only, so unprepare and prepare rebuild
             // it from the stored record, back at -16 dB. Id 106, by contrast, also writes its
             // record, as the "and so does its record" row shows.
             m.setParameter(108, 0.0f);
             m.unprepare();
             m.prepare();
         },
         [](amp_01& m) { return m.outputEqualiserFilter().gainDb(); }, -16.0f, 0.0f},
        {"gain type 3 at 4 lowers the equaliser", [](amp_01& m) { m.setParameter(108, 4.0f); },
         [](amp_01& m) { return m.outputEqualiserFilter().gainDb(); }, -4.0f, 0.0f},
        {"gain type 1 at 5 moves the triode low pass", [](amp_01& m) { m.setParameter(106, 5.0f); },
         [](amp_01& m) { return m.triodeLowPassFilter().frequency(); }, 4700.0f, 0.0f},
        {"and so does its record", [](amp_01& m) { m.setParameter(106, 5.0f); },
         [](amp_01& m) { return m.record<GenfilterSettings>(kAmp01TriodeLowPass)->frequency; }, 4700.0f, 0.0f},
        {"gain type 3 wins after gain type 1",
         [](amp_01& m) {
             // Order matters: id 108 set after id 106 leaves the triode low pass at 4900 Hz, not
             // the 4700 Hz that id 106 alone gives.
             m.setParameter(106, 5.0f);
             m.setParameter(108, 2.0f);
         },
         [](amp_01& m) { return m.triodeLowPassFilter().frequency(); }, 4900.0f, 0.0f},
        {"gain type 2 at 3 moves diode low pass 1", [](amp_01& m) { m.setParameter(107, 3.0f); },
         [](amp_01& m) { return m.diodeLowPass1Filter().frequency(); }, 5000.0f, 0.0f},
        {"drive 0", [](amp_01& m) { m.setParameter(23, 0.0f); }, [](amp_01& m) { return m.driveGainFactor(); },
         gainFromDb(32.0f), 0.0f},
        {"drive 0 is about 40.3", [](amp_01& m) { m.setParameter(23, 0.0f); },
         [](amp_01& m) { return m.driveGainFactor(); }, 40.3f, 0.1f},
        {"drive 10", [](amp_01& m) { m.setParameter(23, 10.0f); }, [](amp_01& m) { return m.driveGainFactor(); },
         gainFromDb(42.0f), 0.0f},
        {"drive 10 is about 128", [](amp_01& m) { m.setParameter(23, 10.0f); },
         [](amp_01& m) { return m.driveGainFactor(); }, 128.0f, 0.5f},
        {"diode sign at a negative input", [](amp_01&) {},
         [](amp_01& m) { return m.clipDiode(-0.5f) + m.clipDiode(0.5f); }, 0.0f, 0.0f},
        {"diode magnitude at a negative input", [](amp_01&) {},
         [](amp_01& m) { return m.clipDiode(-0.5f) > 0.0f ? 1.0f : 0.0f; }, 0.0f, 0.0f},
        {"diode sign +1 at exactly 0", [](amp_01&) {},
         [](amp_01& m) { return std::signbit(m.clipDiode(0.0f)) ? -1.0f : 1.0f; }, 1.0f, 0.0f},
    };
    // Each row gets its own engine and module rather than the fixture's amp, so acts never
    // accumulate.
    for (const Row& row : rows) {
        TestEngine fresh;
        auto* module = new amp_01(&fresh);
        fresh.insertModule(module);
        row.act(*module);
        EXPECT_NEAR(row.measure(*module), row.expected, row.tolerance) << row.what;
    }
}

// With all three blends at 0 the tone stack sees nothing: the output is the output chain's answer to silence.
TEST_F(Amp01, AllBlendsZeroSilenceTheToneStackInput) {
    // Both modules get all three blends at 0, and only amp then receives a 220 Hz sine at 0.8.
    // Both outputs must still match exactly in 64-sample blocks, so no input may pass the zeroed
    // blends.
    for (int id : {122, 123, 124}) {
        amp->setParameter(id, 0.0f);
    }
    TestEngine otherEngine;
    auto* silent = new amp_01(&otherEngine);
    otherEngine.insertModule(silent);
    for (int id : {122, 123, 124}) {
        silent->setParameter(id, 0.0f);
    }
    const std::vector<float> loud = sine(220.0f, 44100.0f, 4410, 0.8f);
    const std::vector<float> quiet(loud.size(), 0.0f);
    EXPECT_EQ(renderModuleMono(*amp, loud, 64), renderModuleMono(*silent, quiet, 64));
}

// Pins the coded defaults of the stored records straight after preparation with exact EXPECT_EQ
// comparisons, so any change to a default breaks the test.
TEST_F(Amp01, DefaultPrimitiveRecordsAreCoded) {
    const auto* tube2 = amp->record<TubeParameters>(kAmp01Preamp2);
    ASSERT_NE(tube2, nullptr);
    EXPECT_EQ(tube2->type, kTube12AX7Syl);
    EXPECT_EQ(tube2->limitSoftness, 1.0f);
    EXPECT_EQ(tube2->outputLevelDb, -16.0f);
    EXPECT_EQ(amp->record<TubeParameters>(kAmp01Power)->type, kTubeEL84);
    const auto* supply = amp->record<PowerSupplySettings>(kAmp01Supply);
    EXPECT_EQ(supply->templateNumber, 4);
    EXPECT_EQ(supply->drain, 0.04f);
    EXPECT_EQ(supply->charge, 0.0004f);
    EXPECT_EQ(supply->capacitor, 15.0f);
    EXPECT_EQ(amp->record<TransformerSettings>(kAmp01Transformer)->size, 5);
    const auto* diode = amp->record<DiodeSettings>(kAmp01Diode);
    EXPECT_EQ(diode->threshold, 0.1f);
    EXPECT_EQ(diode->k, 2.5f);
    EXPECT_EQ(diode->type, 4);
    const auto* character = amp->record<GenfilterSettings>(kAmp01Character);
    EXPECT_EQ(character->type, 2);
    EXPECT_EQ(character->frequency, 120.0f);
    EXPECT_EQ(character->level, -8.0f);
}

}  // namespace
}  // namespace tmn::test
