#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of amp_03: gain, tone stack, presence, output, drive and the clean switch; the rectifier meter goes.
class amp_03_gui : public TablePanel {
public:
    amp_03_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::amp03GuiSpec()) {}
};

namespace tmn::panels {

void registerAmp03Gui() { registerPanelClass<amp_03_gui>("amp_03"); }

}  // namespace tmn::panels
