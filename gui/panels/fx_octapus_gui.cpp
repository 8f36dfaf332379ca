#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of the octave divider: the octave's and the original's levels and the output filter.
class fx_octapus_gui : public TablePanel {
public:
    fx_octapus_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::fxOctapusGuiSpec()) {}
};

namespace tmn::panels {

void registerFxOctapusGui() { registerPanelClass<fx_octapus_gui>("fx_octapus"); }

}  // namespace tmn::panels
