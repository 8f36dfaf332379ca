#include "gui/panels/panel_registrations.h"
#include "gui/panels/reverb_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/reverb_2.h"

namespace {

constexpr auto kReverb2Characters = tmn::panels::characterEditors<Reverb2PresetData>();

}  // namespace

// The face of reverb_2: the reverb's length, amount and pre-delay, modulation, damping and three character
// buttons.
class reverb_2_gui : public ReverbPanel {
public:
    reverb_2_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : ReverbPanel(owner, module, engine, position, tmn::panels::reverb2GuiSpec(), kReverb2Characters) {}
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<reverb_2_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<reverb_2_gui>(module, owner, position);
}

}  // namespace tmn::panels
