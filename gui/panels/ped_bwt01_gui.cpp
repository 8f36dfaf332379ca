#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of ped_bwt01: gain, the tone stack, muffler, cool, level and mix.
class ped_bwt01_gui : public TablePanel {
public:
    ped_bwt01_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::pedBwt01GuiSpec()) {}
};

namespace tmn::panels {

void registerPedBwt01Gui() { registerPanelClass<ped_bwt01_gui>("ped_bwt01"); }

}  // namespace tmn::panels
