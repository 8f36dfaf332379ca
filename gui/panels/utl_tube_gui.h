#pragma once

#include <functional>

#include "gui/panels/tables/tube_tint.h"
#include "gui/panels/tool_editor_panel.h"

// The face of utl_tube: input and output trims and the button that opens the tube stage editor on the module's
// stage. Its background is tinted a little differently for every panel. GUI thread.
class utl_tube_gui : public ToolEditorPanel {
public:
    // Where a panel's tint inputs come from. The default takes the panel's address and the process's rand().
    using TintSource = std::function<tmn::panels::TubeTintInputs(const void* panel)>;
    // Replaces the source for the panels set up from now on; an empty one restores the default. GUI thread.
    static void setTintSource(TintSource source);

    utl_tube_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);

    // Tints the loaded background before anything else, then the frame's loading.
    bool OnCreatePanelAndControls() override;

    // The tint applied at set-up.
    const tmn::panels::TubeTint& tint() const { return appliedTint; }

protected:
    // "IDS_TUBE": the tube stage editor titled "Tube" on the stage's record and its live stage, one stage.
    void onDialogRow(const tmn::panels::ControlRow& row) override;

private:
    tmn::panels::TubeTint appliedTint{};  // the modifyHsl arguments of the set-up
};
