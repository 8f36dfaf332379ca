#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "modules/family/layout_module.h"
#include "platform/decibels.h"
#include "tests/support/module_structure.h"

// Structural checks shared by the amplifier-family modules, each written once and run over a table of case rows:
// harmonics that grow with the gain knobs, linear small signals, the output level law, a tone stack acting on bass
// and treble, and a supply that sags after a burst and recovers. The tests live in tmn_amp_family_structure, which an
// executable links to instantiate the suites that apply with its table. Test thread only.
namespace tmn::test {

// One gain knob swept over its steps with the other settings held.
struct GainSweep {
    int id;
    std::vector<float> steps;
    std::vector<ModuleSetting> held;
};

// The drive knob takes its compensation off the output level.
struct LevelCompensation {
    int driveId;
    float dbPerDriveUnit;                 // dB of level taken off per unit of drive
    float (*outputGain)(qwxModuleCore&);  // the module's output gain factor
};

template <class Module>
float outputGainOf(qwxModuleCore& module) {
    return static_cast<Module&>(module).outputGainFactor();
}

// How a supply is probed around a burst, and how far its sag must show.
struct SupplyCase {
    int record;                        // offset of the supply record in the block
    std::vector<float> silences;       // seconds of silence rendered in turn before the probe
    int probeWindowsBefore;            // probe windows rendered before the burst
    double minMove;                    // the probe level moves at least this share after the burst
    double overStiff;                  // the summed deviation exceeds a stiff supply's by this factor
    double collapsedAfterPreparation;  // the probe level right after preparation is off by at least this share
    int laggingWindows = 0;            // recovery windows left out of the monotonic check: supply nodes that lag the
                                       // supply deepen the dip after the burst

    // Settings of both supply checks, where a high-gain module's clipper would hide the sag at its defaults.
    std::vector<ModuleSetting> held{};
    // How far a recovery window may fall back from the one before, as a share of the level before the burst: a
    // supply that rings as it recovers needs more than the default.
    double recoveryStepTolerance = 1e-4;
};

// One module's row: what each check sets, feeds and tolerates.
struct StructureCase {
    const char* name;                               // registry name, also the test's name
    float toneHz;                                   // the measured tone
    float warmUpSeconds;                            // silence before each measured tone
    std::vector<GainSweep> gains;                   // the knobs whose sweeps add harmonics
    float thdInput;                                 // input amplitude of the gain sweeps
    double thdRise;                                 // the top of a sweep has more than this times its bottom's THD
    double thdStepMinRatio;                         // each step keeps more than this share of the previous THD
    std::vector<ModuleSetting> linearityHeld;       // settings of the linearity check
    float smallInput;                               // floor: the oversampled stages' float resolution at their bias
    float largeInput;                               // an input the module compresses when doubled
    std::optional<LevelCompensation> compensation;  // when the drive is compensated on the level
    std::vector<ModuleSetting> toneStackHeld;       // settings of the tone stack check
    std::optional<SupplyCase> supply;               // when the module has a supply
};

// Failure messages name the row instead of dumping its bytes.
inline void PrintTo(const StructureCase& c, std::ostream* os) { *os << c.name; }

inline std::string structureCaseName(const ::testing::TestParamInfo<StructureCase>& info) { return info.param.name; }

// Harmonics, linearity and level law: every amplifier-family module.
class AmpFamilyStructure : public ::testing::TestWithParam<StructureCase> {};
// Bass and treble knobs: the modules with a tone stack.
class AmpFamilyToneStack : public ::testing::TestWithParam<StructureCase> {};
// Supply sag: the modules with a power supply.
class AmpFamilySupply : public ::testing::TestWithParam<StructureCase> {};

}  // namespace tmn::test
