#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tube_mode_panel.h"

// The face of vibrato: speed, depth, delay, the tube or digital mode and the stereo switch.
class vibrato_gui : public TubeModePanel {
public:
    vibrato_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TubeModePanel(owner, module, engine, position, tmn::panels::vibratoGuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<vibrato_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<vibrato_gui>(module, owner, position);
}

}  // namespace tmn::panels
