#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of ped_bwt03: gain, turbo, sag, tone, level and mix.
class ped_bwt03_gui : public TablePanel {
public:
    ped_bwt03_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::pedBwt03GuiSpec()) {}
};

namespace tmn::panels {

void registerPedBwt03Gui() { registerPanelClass<ped_bwt03_gui>("ped_bwt03"); }

}  // namespace tmn::panels
