#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of amp_04: gain, tone stack, output, drive and the clean switch; the rectifier meter goes.
class amp_04_gui : public TablePanel {
public:
    amp_04_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::amp04GuiSpec()) {}
};

namespace tmn::panels {

void registerAmp04Gui() { registerPanelClass<amp_04_gui>("amp_04"); }

}  // namespace tmn::panels
