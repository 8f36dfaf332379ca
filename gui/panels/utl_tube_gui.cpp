/*
 * Tints each tube panel's background with a value from tubeTintOf, and opens the tube stage editor
 * on the record and live stage at the spec's first tweak offset. The tint inputs come from one
 * static source shared by all panels; by default that source is the panel's address and rand(). A
 * replaced source affects only panels set up afterwards.
 */
#include "gui/panels/utl_tube_gui.h"

#include <cstdint>
#include <cstdlib>

#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/tweak/tweak_module_tube_v2.h"

namespace {

// The stage editor applies to this many live stages.
constexpr int kTubeEditorStages = 1;

// A function-local static, built on first use and shared by every panel.
utl_tube_gui::TintSource& tintSource() {
    static utl_tube_gui::TintSource source;
    return source;
}

tmn::panels::TubeTintInputs tintInputsOf(const void* panel) {
    // A non-empty source takes precedence over the default.
    if (tintSource()) return tintSource()(panel);
    return {reinterpret_cast<std::uintptr_t>(panel), std::rand()};
}

}  // namespace

void utl_tube_gui::setTintSource(TintSource source) { tintSource() = std::move(source); }

utl_tube_gui::utl_tube_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
    : ToolEditorPanel(owner, module, engine, position, tmn::panels::utlTubeGuiSpec()) {}

bool utl_tube_gui::OnCreatePanelAndControls() {
    // The tint is computed and applied before the frame loads, so the tinted background is the one
    // that loads.
    appliedTint = tmn::panels::tubeTintOf(tintInputsOf(this));
    changeBackground([this](qwxBitmap& background) {
        qwxBitmap::modifyHsl(background, appliedTint.hue, appliedTint.saturation, appliedTint.lightness,
                             appliedTint.factor);
    });
    return ToolEditorPanel::OnCreatePanelAndControls();
}

void utl_tube_gui::onDialogRow(const tmn::panels::ControlRow&) {
    // front() requires the spec to list at least one tweak.
    const int stageOffset = spec().tweaks.front().recordOffset;
    runEditor<TweakModuleTubeV2>("Tube", [&](TweakModuleTubeV2& editor, tmn::LayoutModule& tube) {
        tmn::LiveObjectSource& source = tube;
        qwxTube* stage = source.liveObjects(stageOffset).tubes;
        // Without a live stage the editor gets a null stage and a count of 0.
        editor.set(tube.record<TubeParameters>(stageOffset), stage, &tube, stage ? kTubeEditorStages : 0);
    });
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_tube_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_tube_gui>(module, owner, position);
}

}  // namespace tmn::panels
