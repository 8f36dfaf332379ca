#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of ped_screamer: drive, tone, level, the diode switch, bass, middle and mix.
class ped_screamer_gui : public TablePanel {
public:
    ped_screamer_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::pedScreamerGuiSpec()) {}
};

namespace tmn::panels {

void registerPedScreamerGui() { registerPanelClass<ped_screamer_gui>("ped_screamer"); }

}  // namespace tmn::panels
