#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of chorus: delay, mix, feedback, speed, depth, width and colour; its three colouring filters stacked in one tweak column.
class chorus_gui : public TablePanel {
public:
    chorus_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::chorusGuiSpec()) {}
};

namespace tmn::panels {

void registerChorusGui() { registerPanelClass<chorus_gui>("chorus"); }

}  // namespace tmn::panels
