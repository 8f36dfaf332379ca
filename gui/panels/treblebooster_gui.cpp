#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of treblebooster: boost, cool and noise control.
class treblebooster_gui : public TablePanel {
public:
    treblebooster_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::trebleboosterGuiSpec()) {}
};

namespace tmn::panels {

void registerTrebleboosterGui() { registerPanelClass<treblebooster_gui>("treblebooster"); }

}  // namespace tmn::panels
