#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of the auto swell: sensitivity, attack, trigger delay and the modulation filter's colour.
class fx_auto_swell_gui : public TablePanel {
public:
    fx_auto_swell_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::fxAutoSwellGuiSpec()) {}
};

namespace tmn::panels {

void registerFxAutoSwellGui() { registerPanelClass<fx_auto_swell_gui>("fx_auto_swell"); }

}  // namespace tmn::panels
