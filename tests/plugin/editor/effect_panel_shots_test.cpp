#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/panels/tables/dynamics_meter.h"
#include "tests/gui/panels_effects/effect_panel_specs.h"
#include "tests/plugin/editor/editor_host.h"

namespace tmn::test {
namespace {

// Each effect face in the built plug-in's editor, one chain per face, all in one probe session: the grabbed column is
// the screenshot "panels_effects_<name>" and equals the column composed in this process from the same chunk (the
// gain-reduction meters, fed by their timers, left out).
TEST(EffectPanelShots, EachFaceInThePluginsEditorEqualsTheComposedColumn) {
    std::vector<EditorPanelShot> shots;
    for (const panels::PanelSpec* spec : effectPanelSpecs()) {
        EditorPanelShot shot{.name = spec->moduleName};
        for (const panels::ControlRow& row : spec->controls)
            if (std::string(row.resource) == panels::kDynamicsMeterResource) shot.liveControls.push_back(row.resource);
        shots.push_back(shot);
    }
    const std::vector<EditorShotResult> results = expectEditorPanelShots("panels_effects_", shots);
    ASSERT_EQ(results.size(), shots.size());
    for (std::size_t k = 0; k < results.size(); ++k) EXPECT_TRUE(results[k].column.hasPixelData()) << shots[k].name;
}

}  // namespace
}  // namespace tmn::test
