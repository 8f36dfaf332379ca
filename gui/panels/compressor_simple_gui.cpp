#include "gui/panels/dynamics_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The face of compressor_simple: sustain, threshold, attack, level and the gain-reduction meter.
class compressor_simple_gui : public DynamicsPanel {
public:
    compressor_simple_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : DynamicsPanel(owner, module, engine, position, tmn::panels::compressorSimpleGuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<compressor_simple_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<compressor_simple_gui>(module, owner, position);
}

}  // namespace tmn::panels
