#include "gui/panels/dynamics_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of compressor2: ratio, threshold, attack, release, output and the gain-reduction meter.
class compressor2_gui : public DynamicsPanel {
public:
    compressor2_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : DynamicsPanel(owner, module, engine, position, tmn::panels::compressor2GuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<compressor2_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<compressor2_gui>(module, owner, position);
}

}  // namespace tmn::panels
