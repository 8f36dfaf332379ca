#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of amp_01: three gain and three blend knobs, the tone stack, output and power-amp drive.
class amp_01_gui : public TablePanel {
public:
    amp_01_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::amp01GuiSpec()) {}
};

namespace tmn::panels {

void registerAmp01Gui() { registerPanelClass<amp_01_gui>("amp_01"); }

}  // namespace tmn::panels
