#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"

namespace tmn::panels {
namespace {

// The branch marker's only control: the branch's name, which the panel writes once.
constexpr ControlRow kSplitterBranchControls[] = {
    displayText("IDS_SAY_CHAIN", -1, "", 260, 20),
};

// The splitter parts carry no enable button; this y is never shown.
constexpr int kSplitterButtonY = 4;

PanelSpec splitterBranchSpec(const char* moduleName) {
    return {.moduleName = moduleName,
            .className = "utl_splitter_a_gui",
            .resource = "IDS_UTL_SPLITTER_GUI",
            .background = defaultBackgroundName(moduleName),
            .enableButtonY = kSplitterButtonY,
            .hasTweakComponents = false,
            .controls = kSplitterBranchControls,
            .tweaks = {},
            .endColumn = 0};
}

}  // namespace

const PanelSpec& utlSplitterAGuiSpec() {
    static const PanelSpec spec = splitterBranchSpec("utl_splitter_a");
    return spec;
}

// Branch B's face: the same panel class and resource on its own background.
const PanelSpec& utlSplitterBGuiSpec() {
    static const PanelSpec spec = splitterBranchSpec("utl_splitter_b");
    return spec;
}

}  // namespace tmn::panels
