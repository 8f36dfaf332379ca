#include "gui/controls/control.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

// The face of wah: the sweep's range, amount, mix and overtones, the wah type and the filter type. The module keeps
// one amount per wah type, so choosing a type moves the amount knob to that type's amount without sending it.
class wah_gui : public TablePanel {
public:
    // The wah type, and the amount of the type it selects.
    static constexpr int kWahTypeId = 185;
    static constexpr int kAmountId = 186;

    wah_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::wahGuiSpec()) {}

protected:
    void afterRowSent(const tmn::panels::ControlRow& row, wxWindow*) override {
        if (row.parameterId != kWahTypeId) return;
        float amount = 0.0f;
        getParameter(kAmountId, &amount);
        if (auto* knob = dynamic_cast<qwxControl*>(amountKnob())) knob->setValue(amount);
    }

private:
    wxWindow* amountKnob() const {
        for (size_t k = 0; k < spec().controls.size(); ++k)
            if (spec().controls[k].parameterId == kAmountId) return field(k);
        return nullptr;
    }
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<wah_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<wah_gui>(module, owner, position);
}

}  // namespace tmn::panels
