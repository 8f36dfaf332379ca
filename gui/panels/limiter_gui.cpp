#include "gui/panels/dynamics_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of limiter: threshold, attack, level and the gain-reduction meter; no tweak button.
class limiter_gui : public DynamicsPanel {
public:
    limiter_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : DynamicsPanel(owner, module, engine, position, tmn::panels::limiterGuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<limiter_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<limiter_gui>(module, owner, position);
}

}  // namespace tmn::panels
