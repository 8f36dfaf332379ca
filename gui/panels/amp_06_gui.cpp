#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of amp_06: two gains, tone stack, output, drive, tremolo and presence; greying re-reads the knobs.
class amp_06_gui : public TablePanel {
public:
    amp_06_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::amp06GuiSpec()) {}
};

namespace tmn::panels {

void registerAmp06Gui() { registerPanelClass<amp_06_gui>("amp_06"); }

}  // namespace tmn::panels
