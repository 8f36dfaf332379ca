/*
 * Builds the branch panel of the chain splitter. The constructor picks the A or B table spec from
 * the branch flag, and set-up writes the branch name into "IDS_SAY_CHAIN" once the frame has
 * loaded.
 */
#include "gui/panels/utl_splitter_a_gui.h"

#include <wx/xrc/xmlres.h>

#include "gui/controls/static_text.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

utl_splitter_a_gui::utl_splitter_a_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                                       PanelPosition position, bool branchB)
    : TablePanel(owner, module, engine, position,
                 branchB ? tmn::panels::utlSplitterBGuiSpec() : tmn::panels::utlSplitterAGuiSpec()),
      branchB(branchB) {}

bool utl_splitter_a_gui::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    if (auto* name = dynamic_cast<qwxStaticText*>(FindWindow(wxXmlResource::GetXRCID("IDS_SAY_CHAIN")))) {
        name->setLabelText(branchB ? "Signal chain B" : "Signal chain A");
        // The label exists only after the frame's loading, which is why it is written after that
        // call.
        name->Refresh(true);
    }
    // Lays the panel out again after the label text changes.
    Layout();
    return loaded;
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_splitter_a_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_splitter_a_gui>(module, owner, position);
}

template <>
ModulePanel* newPanel<utl_splitter_b_face>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    // The B creator builds this same class directly with branchB set, taking the engine from the
    // module, or null without a module.
    return new utl_splitter_a_gui(owner, module, module ? module->getEngine() : nullptr, position, true);
}

}  // namespace tmn::panels
