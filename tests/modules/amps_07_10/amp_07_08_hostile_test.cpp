/*
 * Every combination of module and edit is run, two modules by six edits, giving twelve modules.
 * Each edit is passed as the third ModuleUnderTest argument, so it writes the layout record before
 * the module is prepared. The module then renders a probe at full amplitude, and every output
 * sample must be finite. The edits put out-of-range configuration words into the output stage's
 * TubeParameters, or feedback coefficients of plus or minus 10.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "modules/amps/amp_07.h"
#include "modules/amps/amp_08.h"
#include "tests/modules/amps_07_10/amp_07_08_fixture.h"

// Extreme values a preset can hold, as a tweak dialog or a hand-made preset leaves them: each one prepares and then
// processes finite output.
namespace tmn::test {
namespace {

struct ModuleRecords {
    const char* name;
    int outputStage;  // record offsets
    int coefficient;
};

const ModuleRecords kAmp0708HostileModules[] = {
    {"amp_07", offsetof(Amp07PresetData, outputStage), offsetof(Amp07PresetData, feedbackCoefficient)},
    {"amp_08", offsetof(Amp08PresetData, outputStage), offsetof(Amp08PresetData, feedbackCoefficient)},
};

// apply is a plain function pointer, so each edit must be a captureless lambda or a template
// instance.
struct HostileEdit {
    const char* what;
    void (*apply)(LayoutModule&, const ModuleRecords&);
};

// The template gives every configuration word its own function, which lets it fit the plain apply
// pointer.
template <std::int32_t Word>
void configuration(LayoutModule& m, const ModuleRecords& r) {
    m.record<TubeParameters>(r.outputStage)->configuration = Word;
}

const HostileEdit kEdits[] = {
    {"output configuration -1", &configuration<-1>},
    {"output configuration 0", &configuration<0>},
    {"output configuration 3", &configuration<3>},
    {"output configuration 99", &configuration<99>},
    {"feedback factor +10", [](LayoutModule& m, const ModuleRecords& r) { *m.record<float>(r.coefficient) = 10.0f; }},
    {"feedback factor -10", [](LayoutModule& m, const ModuleRecords& r) { *m.record<float>(r.coefficient) = -10.0f; }},
};

TEST(Amp07Amp08Hostile, ExtremeRecordsProcessFiniteOutput) {
    for (const ModuleRecords& r : kAmp0708HostileModules) {
        for (const HostileEdit& edit : kEdits) {
            ModuleUnderTest m(r.name, {},
                              [&](qwxModuleCore& module) { edit.apply(dynamic_cast<LayoutModule&>(module), r); });
            // An amplitude of 1.0 is ten times the probe's default of 0.1, which drives every
            // stage hard on top of the extreme record.
            EXPECT_TRUE(finite(m.render(probeSignal(1.0f)))) << r.name << ": " << edit.what;
        }
    }
}

}  // namespace
}  // namespace tmn::test
