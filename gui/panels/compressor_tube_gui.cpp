#include "gui/panels/dynamics_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of compressor_tube: compressor2's knobs with saturation, the bass cut and the gain-reduction meter.
class compressor_tube_gui : public DynamicsPanel {
public:
    compressor_tube_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : DynamicsPanel(owner, module, engine, position, tmn::panels::compressorTubeGuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<compressor_tube_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<compressor_tube_gui>(module, owner, position);
}

}  // namespace tmn::panels
