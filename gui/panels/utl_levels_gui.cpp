/*
 * Builds the panel for the level meter from its table spec and registers its creator; all
 * behaviour comes from LevelMeterPanel.
 */
#include "gui/panels/level_meter_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"

// The level meter's face: one output level for both channels.
class utl_levels_gui : public LevelMeterPanel {
public:
    utl_levels_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : LevelMeterPanel(owner, module, engine, position, tmn::panels::utlLevelsGuiSpec()) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_levels_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    // Created through the shared helper, with the table spec chosen in the constructor above.
    return makePanelOf<utl_levels_gui>(module, owner, position);
}

}  // namespace tmn::panels
