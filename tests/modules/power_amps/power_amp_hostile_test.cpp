/*
 * Puts each of the six power amplifiers through each out-of-range record edit (unknown output
 * configurations, a zero transformer size, zero and unknown supply templates, a huge stage supply,
 * extreme feedback coefficients) and requires every output sample to be finite. A table of byte
 * offsets ties each module's own record layout to the shared edits. Each edit goes through the
 * fixture's edit hook, so it lands in the record before the module is prepared. Every module and
 * edit pair gets its own fresh amplifier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/amp_blocks/rectifier.h"
#include "modules/power_amps/power_01.h"
#include "modules/power_amps/power_02.h"
#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "tests/modules/power_amps/power_amp_fixture.h"

// Extreme but possible records, as a tweak dialog can leave them: each one prepares and then processes finite output.
namespace tmn::test {
namespace {

struct ModuleRecords {
    const char* name;
    // Byte offsets into the module's preset data, as LayoutModule::record takes them.
    int outputStage;  // record offsets
    int supply;
    int transformer;
    // power_01 and power_02 hold -1 here, so for them the coefficient edits change nothing and run
    // the default record.
    int coefficient;  // -1: the module has none
};

const ModuleRecords kModules[] = {
    {"power_01", offsetof(Power01PresetData, outputStage), offsetof(Power01PresetData, supply),
     offsetof(Power01PresetData, transformer), -1},
    {"power_02", offsetof(Power02PresetData, outputStage), offsetof(Power02PresetData, supply),
     offsetof(Power02PresetData, transformer), -1},
    {"power_03", offsetof(Power03PresetData, outputStage), offsetof(Power03PresetData, supply),
     offsetof(Power03PresetData, transformer), offsetof(Power03PresetData, feedbackCoefficient)},
    {"power_04", offsetof(Power04PresetData, outputStage), offsetof(Power04PresetData, supply),
     offsetof(Power04PresetData, transformer), offsetof(Power04PresetData, feedbackCoefficient)},
    {"power_05", offsetof(Power05PresetData, outputStage), offsetof(Power05PresetData, supply),
     offsetof(Power05PresetData, transformer), offsetof(Power05PresetData, feedbackCoefficient)},
    {"power_06", offsetof(Power06PresetData, outputStage), offsetof(Power06PresetData, supply),
     offsetof(Power06PresetData, transformer), offsetof(Power06PresetData, feedbackCoefficient)},
};

struct HostileEdit {
    const char* what;
    void (*apply)(LayoutModule&, const ModuleRecords&);
};

// Written as a raw word, so values outside the known configurations reach the module.
void setConfiguration(LayoutModule& m, const ModuleRecords& r, std::int32_t word) {
    m.record<TubeParameters>(r.outputStage)->configuration = word;
}
void setCoefficient(LayoutModule& m, const ModuleRecords& r, float value) {
    if (r.coefficient >= 0) {
        *m.record<float>(r.coefficient) = value;
    }
}

const HostileEdit kEdits[] = {
    {"output configuration -1", [](LayoutModule& m, const ModuleRecords& r) { setConfiguration(m, r, -1); }},
    {"output configuration 0", [](LayoutModule& m, const ModuleRecords& r) { setConfiguration(m, r, 0); }},
    {"output configuration 3", [](LayoutModule& m, const ModuleRecords& r) { setConfiguration(m, r, 3); }},
    {"output configuration 99", [](LayoutModule& m, const ModuleRecords& r) { setConfiguration(m, r, 99); }},
    {"transformer size 0",
     [](LayoutModule& m, const ModuleRecords& r) { m.record<TransformerSettings>(r.transformer)->size = 0; }},
    {"supply template 0",
     [](LayoutModule& m, const ModuleRecords& r) {
         // applyTemplate rewrites the whole supply record; ids 0 and 77 are passed as they stand.
         qwxRectifier::applyTemplate(m.record<PowerSupplySettings>(r.supply), 0);
     }},
    {"unknown supply template",
     [](LayoutModule& m, const ModuleRecords& r) {
         qwxRectifier::applyTemplate(m.record<PowerSupplySettings>(r.supply), 77);
     }},
    {"output stage supply 1e9",
     [](LayoutModule& m, const ModuleRecords& r) { m.record<TubeParameters>(r.outputStage)->supply = 1e9f; }},
    {"coefficient +10", [](LayoutModule& m, const ModuleRecords& r) { setCoefficient(m, r, 10.0f); }},
    {"coefficient -10", [](LayoutModule& m, const ModuleRecords& r) { setCoefficient(m, r, -10.0f); }},
};

TEST(PowerAmpHostileRecords, PrepareAndProcessFiniteOutput) {
    // Half a second of 110 Hz near full scale, with one sample at 50, far above it.
    std::vector<float> x = sine(110.0f, 44100.0f, 22050, 0.9f);
    x[100] = 50.0f;
    for (const ModuleRecords& r : kModules) {
        for (const HostileEdit& edit : kEdits) {
            // Names the module and edit, so a failure shows which pair produced it.
            SCOPED_TRACE(std::string(r.name) + ": " + edit.what);
            // A fresh amplifier per pair: 6 modules times 10 edits is 60 runs.
            PowerAmp amp(r.name, {}, [&](LayoutModule& m) { edit.apply(m, r); });
            // Rendered in stereo, so both channels' state is exercised.
            const Channels y = renderModule(*amp.module, {x, x}, PowerAmp::kBlock);
            for (const std::vector<float>& channel : y) {
                for (float v : channel) {
                    // ASSERT stops the test at the first non-finite sample.
                    ASSERT_TRUE(std::isfinite(v));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
