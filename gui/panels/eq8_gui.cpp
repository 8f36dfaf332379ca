#include "gui/panels/equaliser_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of eq8: eight bands of frequency, Q, gain and type knobs with their on and order switches.
class eq8_gui : public EqualiserPanel {
public:
    eq8_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : EqualiserPanel(owner, module, engine, position, tmn::panels::eq8GuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<eq8_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<eq8_gui>(module, owner, position);
}

}  // namespace tmn::panels
