#include "gui/panels/panel_registrations.h"
#include "gui/panels/reverb_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_02.h"

namespace {

constexpr auto kFx02Characters = tmn::panels::characterEditors<Fx02PresetData>();

}  // namespace

// The face of fx_02: the reverb's length, amount and pre-delay, the echo, and three character buttons.
class fx_02_gui : public ReverbPanel {
public:
    fx_02_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : ReverbPanel(owner, module, engine, position, tmn::panels::fx02GuiSpec(), kFx02Characters) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<fx_02_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<fx_02_gui>(module, owner, position);
}

}  // namespace tmn::panels
