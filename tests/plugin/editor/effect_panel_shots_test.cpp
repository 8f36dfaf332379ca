#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/panels/tables/dynamics_meter.h"
#include "gui/start_gui_layer.h"
#include "modules/product/create_native.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/panels_effects/effect_panel_specs.h"
#include "tests/plugin/editor/editor_host.h"

namespace tmn::test {
namespace {

// The column rectangle of the first module panel, under the chain header, of a chain holding the named module, as the
// editor shows it.
wxRect panelRectInColumn(const std::string& moduleName) {
    startGuiLayer();
    std::unique_ptr<qwxGenericNative> engine(createNative());
    auto& bridge = dynamic_cast<WxGuiBridge&>(engine->getGuiBridge());
    bridge.serveEngine(engine.get());
    const std::vector<uint8_t> chunk = chunkOfChain({moduleName});
    EXPECT_TRUE(engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    wxFrame* frame = showEditorFrame(*engine);
    wxRect rect;
    const std::vector<wxWindow*> panels = bridge.mainPanel()->columnPanels();
    if (panels.size() > 1) rect = wxRect(panels[1]->GetPosition(), panels[1]->GetSize());
    engine->OnDestroyGUI();
    frame->Destroy();
    pumpUntilIdle();
    bridge.serveEngine(nullptr);
    return rect;
}

// The splitter's branch markers come with the merger that brings them.
std::vector<std::string> chainShowing(const std::string& moduleName) {
    if (moduleName == "utl_splitter_a" || moduleName == "utl_splitter_b") return {"utl_splitter_merge"};
    return {moduleName};
}

// Each face of the list in the built plug-in's editor, one chain per face, all in one probe session: the grabbed
// column is the screenshot "panels_effects_<name>" and equals the column composed in this process from the same chunk
// (the gain-reduction meters, fed by their timers, and the tube tool's tint, which differs between panels, left out).
void expectFacesInThePluginsEditor(const std::vector<const panels::PanelSpec*>& specs) {
    std::vector<EditorPanelShot> shots;
    for (const panels::PanelSpec* spec : specs) {
        EditorPanelShot shot{.name = spec->moduleName, .chain = chainShowing(spec->moduleName)};
        for (const panels::ControlRow& row : spec->controls)
            if (std::string(row.resource) == panels::kDynamicsMeterResource) shot.liveControls.push_back(row.resource);
        if (shot.name == "utl_tube") shot.excluded.push_back(panelRectInColumn(shot.name));
        shots.push_back(shot);
    }
    const std::vector<EditorShotResult> results = expectEditorPanelShots("panels_effects_", shots);
    ASSERT_EQ(results.size(), shots.size());
    for (std::size_t k = 0; k < results.size(); ++k) EXPECT_TRUE(results[k].column.hasPixelData()) << shots[k].name;
}

// One probe session per six faces, each well within a test's time on a busy machine.
constexpr std::size_t kFacesPerSession = 6;

class EffectPanelShots : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EffectPanelShots, FacesInThePluginsEditorEqualTheComposedColumn) {
    const std::vector<const panels::PanelSpec*>& all = effectPanelSpecs();
    const std::size_t first = GetParam() * kFacesPerSession;
    ASSERT_LT(first, all.size());
    const auto end = all.begin() + static_cast<std::ptrdiff_t>(std::min(first + kFacesPerSession, all.size()));
    expectFacesInThePluginsEditor({all.begin() + static_cast<std::ptrdiff_t>(first), end});
}

INSTANTIATE_TEST_SUITE_P(Sessions, EffectPanelShots,
                         ::testing::Range<std::size_t>(0, (effectPanelSpecs().size() + kFacesPerSession - 1) /
                                                              kFacesPerSession));

}  // namespace
}  // namespace tmn::test
