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

void registerLimiterGui() { registerPanelClass<limiter_gui>("limiter"); }

}  // namespace tmn::panels
