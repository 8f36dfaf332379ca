#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of ped_guvnor: gain, the three-band tone stack, level and mix.
class ped_guvnor_gui : public TablePanel {
public:
    ped_guvnor_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::pedGuvnorGuiSpec()) {}
};

namespace tmn::panels {

void registerPedGuvnorGui() { registerPanelClass<ped_guvnor_gui>("ped_guvnor"); }

}  // namespace tmn::panels
