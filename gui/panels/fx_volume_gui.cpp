#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of fx_volume: the two networks' depth and colour, the enhancer, the mix and the ambience.
class fx_volume_gui : public TablePanel {
public:
    fx_volume_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::fxVolumeGuiSpec()) {}
};

namespace tmn::panels {

void registerFxVolumeGui() { registerPanelClass<fx_volume_gui>("fx_volume"); }

}  // namespace tmn::panels
