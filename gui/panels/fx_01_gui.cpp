#include "gui/panels/equaliser_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of fx_01: bands 1 to 3 of the eight-band face.
class fx_01_gui : public EqualiserPanel {
public:
    fx_01_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : EqualiserPanel(owner, module, engine, position, tmn::panels::fx01GuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<fx_01_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<fx_01_gui>(module, owner, position);
}

}  // namespace tmn::panels
