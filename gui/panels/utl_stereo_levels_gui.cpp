#include "gui/panels/level_meter_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The stereo meter's face: an output level for each channel, each learnt from its own channel's peak.
class utl_stereo_levels_gui : public LevelMeterPanel {
public:
    utl_stereo_levels_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : LevelMeterPanel(owner, module, engine, position, tmn::panels::utlStereoLevelsGuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_stereo_levels_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_stereo_levels_gui>(module, owner, position);
}

}  // namespace tmn::panels
