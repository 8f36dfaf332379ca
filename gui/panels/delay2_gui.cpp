#include "gui/panels/delay_gui.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of delay2: delay_gui's on its own background; the module's two taps remove the others.
class delay2_gui : public delay_gui {
public:
    delay2_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : delay_gui(owner, module, engine, position, tmn::panels::delay2GuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<delay2_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<delay2_gui>(module, owner, position);
}

}  // namespace tmn::panels
