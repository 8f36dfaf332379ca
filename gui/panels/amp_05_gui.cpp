#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of amp_05: gain, tone stack, output and drive; the rectifier meter goes.
class amp_05_gui : public TablePanel {
public:
    amp_05_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::amp05GuiSpec()) {}
};

namespace tmn::panels {

void registerAmp05Gui() { registerPanelClass<amp_05_gui>("amp_05"); }

}  // namespace tmn::panels
