#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of stereo_delay: each channel's delay and level, and the ambience switch.
class stereo_delay_gui : public TablePanel {
public:
    stereo_delay_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::stereoDelayGuiSpec()) {}
};

namespace tmn::panels {

void registerStereoDelayGui() { registerPanelClass<stereo_delay_gui>("stereo_delay"); }

}  // namespace tmn::panels
