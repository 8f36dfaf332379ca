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

void registerCompressor2Gui() { registerPanelClass<compressor2_gui>("compressor2"); }

}  // namespace tmn::panels
