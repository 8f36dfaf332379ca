#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "tests/support/module_structure.h"

// Helpers shared by the tests of amp_03 and amp_04: record edits made before preparation, as a tweak dialog leaves
// them, and small-signal responses of a module made through its registry name. Test thread only.
namespace tmn::test {

// The module as the family base, for record access.
inline LayoutModule& layoutOf(qwxModuleCore& module) { return dynamic_cast<LayoutModule&>(module); }

template <class Module>
Module& moduleOf(ModuleUnderTest& amp) {
    return dynamic_cast<Module&>(*amp.module);
}

// The record offsets a hostile edit writes into.
struct AmpRecords {
    const char* name;
    int outputStage;
    int transformer;
    int feedbackAmount;  // -1: the module has none
};

// An extreme value a stored preset can hold.
struct HostileEdit {
    const char* what;
    void (*apply)(LayoutModule&, const AmpRecords&);
};

inline void setOutputConfiguration(LayoutModule& m, const AmpRecords& r, std::int32_t word) {
    m.record<TubeParameters>(r.outputStage)->configuration = word;
}

inline void setFeedbackAmount(LayoutModule& m, const AmpRecords& r, float amount) {
    if (r.feedbackAmount >= 0) {
        *m.record<float>(r.feedbackAmount) = amount;
    }
}

inline const HostileEdit kHostileEdits[] = {
    {"output configuration -1", [](LayoutModule& m, const AmpRecords& r) { setOutputConfiguration(m, r, -1); }},
    {"output configuration 0", [](LayoutModule& m, const AmpRecords& r) { setOutputConfiguration(m, r, 0); }},
    {"output configuration 3", [](LayoutModule& m, const AmpRecords& r) { setOutputConfiguration(m, r, 3); }},
    {"output configuration 99", [](LayoutModule& m, const AmpRecords& r) { setOutputConfiguration(m, r, 99); }},
    {"feedback amount +10", [](LayoutModule& m, const AmpRecords& r) { setFeedbackAmount(m, r, 10.0f); }},
    {"feedback amount -10", [](LayoutModule& m, const AmpRecords& r) { setFeedbackAmount(m, r, -10.0f); }},
    {"transformer size 0",
     [](LayoutModule& m, const AmpRecords& r) { m.record<TransformerSettings>(r.transformer)->size = 0; }},
};

// Each hostile edit prepares and then processes finite output for a loud tone with a spike, at full gain.
inline void expectFiniteUnderHostileEdits(const AmpRecords& records) {
    std::vector<float> x = sine(110.0f, ModuleUnderTest::kRate, 22050, 0.9f);
    x[100] = 50.0f;
    for (const HostileEdit& edit : kHostileEdits) {
        ModuleUnderTest amp(records.name, {{106, 10.0f}, {23, 10.0f}},
                            [&](qwxModuleCore& m) { edit.apply(layoutOf(m), records); });
        const std::vector<float> y = amp.render(x);
        bool finite = true;
        for (float v : y) {
            finite = finite && std::isfinite(v);
        }
        EXPECT_TRUE(finite) << records.name << ": " << edit.what;
    }
}

// Small-signal magnitude of a tone after the warm-up.
inline double smallSignalAt(const std::string& name, const std::vector<ModuleSetting>& settings, float hz,
                            const ModuleEdit& edit = {}, float amplitude = 1e-3f) {
    return ModuleUnderTest(name, settings, edit).toneMagnitude(hz, amplitude, 2.0f);
}

// The small-signal response at high against low frequency, in dB.
inline double tiltDb(const std::string& name, const std::vector<ModuleSetting>& settings, float lowHz, float highHz,
                     const ModuleEdit& edit = {}, float amplitude = 1e-3f) {
    return 20.0 * std::log10(smallSignalAt(name, settings, highHz, edit, amplitude) /
                             smallSignalAt(name, settings, lowHz, edit, amplitude));
}

}  // namespace tmn::test
