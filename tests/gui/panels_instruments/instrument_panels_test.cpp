/*
 * Runs the shared table-panel checks over the five instrument faces: each builds from its table
 * (given a name prefix), each bound control sends only its own id, bypass greys all but enable and
 * tweak, and tweak lists follow the tables. The last case checks which panel class the factory
 * makes for each module.
 */
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/utl_fanalyzer_gui.h"
#include "gui/panels/utl_multi_tuner_gui.h"
#include "gui/panels/utl_tuner_gui.h"
#include "tests/gui/harness/table_panel_cases.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

// A function-local static, built on the first call, so every shared check gets the same five specs
// in the same order.
const std::vector<const PanelSpec*>& instrumentPanelSpecs() {
    static const std::vector<const PanelSpec*> specs{&panels::utlTunerGuiSpec(), &panels::utlMultiTunerGuiSpec(),
                                                     &panels::utlLevelsGuiSpec(), &panels::utlStereoLevelsGuiSpec(),
                                                     &panels::utlFanalyzerGuiSpec()};
    return specs;
}

TEST(InstrumentPanels, EveryFaceBuildsFromItsTable) {
    expectPanelsBuildFromTheirTables(instrumentPanelSpecs(), "panels_bespoke_2_face_");
}

TEST(InstrumentPanels, EveryBoundControlSendsExactlyItsId) {
    expectBoundRowsSendExactlyTheirIds(instrumentPanelSpecs());
}

TEST(InstrumentPanels, BypassGreysAllButEnableAndTweak) {
    expectBypassGreysAllButEnableAndTweak(instrumentPanelSpecs());
}

TEST(InstrumentPanels, NoTweakComponents) { expectTweakListsFollowTheirTables(instrumentPanelSpecs()); }

// Each of the five modules shows its own panel class in both deliverables' column, not the placeholder.
TEST(InstrumentPanels, TheFactoryMakesEachPanelClass) {
    expectTablePanelFor("utl_tuner", typeid(utl_tuner_gui));
    expectTablePanelFor("utl_multi_tuner", typeid(utl_multi_tuner_gui));
    expectTablePanelFor("utl_fanalyzer", typeid(utl_fanalyzer_gui));
    // The two level modules are checked by name alone, with no class type passed.
    expectTablePanelFor("utl_levels");
    expectTablePanelFor("utl_stereo_levels");
}

}  // namespace
}  // namespace tmn::test
