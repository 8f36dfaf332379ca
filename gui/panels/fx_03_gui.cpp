#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of the phaser fx_03: the sweep range, rate, feedback, depth, colour and stereo knobs, sine or ramp, and its colour filter for the tweak dialog.
class fx_03_gui : public TablePanel {
public:
    fx_03_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::fx03GuiSpec()) {}
};

namespace tmn::panels {

void registerFx03Gui() { registerPanelClass<fx_03_gui>("fx_03"); }

}  // namespace tmn::panels
