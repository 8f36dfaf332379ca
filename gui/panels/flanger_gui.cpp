#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of flanger: delay, feedback, speed, depth, both mixes and the output level.
class flanger_gui : public TablePanel {
public:
    flanger_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::flangerGuiSpec()) {}
};

namespace tmn::panels {

void registerFlangerGui() { registerPanelClass<flanger_gui>("flanger"); }

}  // namespace tmn::panels
