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

void registerCompressorSimpleGui() { registerPanelClass<compressor_simple_gui>("compressor_simple"); }

}  // namespace tmn::panels
