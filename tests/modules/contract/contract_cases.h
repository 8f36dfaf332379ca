#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/module/module_core.h"
#include "modules/family/preset_layout.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// The fixtures of the module contract, and the cases whose outcome a module's layout declarations decide (declared
// answers, readings without bytes, the -infinity exception, unchecked spans). The cases report through gtest's
// EXPECT and ASSERT, so a test can run them on a module that must fail them. Test thread only.
namespace tmn::test {

using Bytes = std::vector<std::uint8_t>;

// A module of the row in its own engine, prepared at the rate.
struct Instance {
    explicit Instance(const ContractRow& row, float rate = 44100.0f);
    // The layout the module declares (empty when it declares none).
    PresetLayout layout() const;

    TestEngine engine;
    qwxModuleCore* module = nullptr;  // owned by the engine
};

// A test engine carrying the product's parameter table, so that stored values are limited as the product limits them.
class ProductRowsEngine : public TestEngine {
public:
    ProductRowsEngine();
    // The row lookup a module's stored-block read uses.
    ParameterRowLookup rowLookup() const;
};

// The block as the module stores it: for the family the base's copy of the stored bytes, without the refresh a
// module's OnGetPreset may do first; else the module's OnGetPreset.
Bytes storedBlockOf(qwxModuleCore& module);

// Processes one block in place under the allocation guard; answers the violations.
std::size_t processGuarded(qwxModuleCore& module, Channels& block);
// Every sample finite and below the output bound (tests/support/output_bound.h): what one stored word at any value
// leaves a module's output at.
bool allWithinOutputBound(const Channels& block);
// Every sample finite: what every knob at its end together leaves a module's output at (several level knobs at their
// ends may pass the bound together: utl_tube's output level after its saturated stage).
bool allFinite(const Channels& block);
// Silence from the preparation on, then a full-scale sine, in blocks of 64 frames on both channels, under the
// allocation guard; the largest magnitude, or infinity at the first sample that is not finite.
float silenceThenSinePeak(qwxModuleCore& module, float rate);
// The block of a module right after construction (its coded defaults), before any preparation.
Bytes constructedBlock(const ContractRow& row);

// Ids the layout does not declare answer false to a set and a get and change nothing.
void checkUnknownIdsAreRefused(const ContractRow& row);
// A loaded non-finite word takes the default image's value, except a -infinity where the field accepts it; the
// module's output stays finite and bounded.
void checkNonFiniteFloatsTakeTheirDefaults(const ContractRow& row);
// OnSetPreset without data writes the bytes the layout's coded defaults name and no other.
void checkCodedDefaultsWriteOnlyTheirFields(const ContractRow& row);
// Every declared plain entry answers its set and its get as declared; a set of a stored field stores even when it
// answers false. Family modules only (their table decides the answers).
void checkDeclaredAnswers(const ContractRow& row);

}  // namespace tmn::test
