#include <wx/xrc/xmlres.h>

#include "gui/controls/control.h"
#include "gui/controls/static_text.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/splitter_blend.h"

// The face of the chain splitter's merger: each branch's pan, the blend with the branches' shares written beside it,
// and branch B's phase inversion.
class utl_splitter_merge_gui : public TablePanel {
public:
    // The blend between the branches, in per cent.
    static constexpr int kMixId = 141;

    utl_splitter_merge_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, tmn::panels::utlSplitterMergeGuiSpec()) {}

    // The frame's reading of the pans and the inversion; the blend knob and its text from the mix as read back.
    void refreshControls() override {
        TablePanel::refreshControls();
        auto* knob = dynamic_cast<qwxControl*>(control("IDS_MIX"));
        float mix = knob ? knob->getValue() : 0.0f;
        getParameter(kMixId, &mix);
        if (knob) knob->setValue(mix);
        showBlend(mix);
    }

protected:
    // "IDS_MIX" sends the blend, then writes the text from the value it sent.
    void onSpecialRow(const tmn::panels::ControlRow& row) override {
        auto* knob = dynamic_cast<qwxControl*>(control(row.resource));
        if (!knob) return;
        const float mix = knob->getValue();
        setParameter(kMixId, mix);
        showBlend(mix);
    }

private:
    wxWindow* control(const char* resource) const { return FindWindow(wxXmlResource::GetXRCID(resource)); }
    void showBlend(float mix) {
        auto* text = dynamic_cast<qwxStaticText*>(control("IDS_SAY_BLEND"));
        if (!text) return;
        text->setLabelText(wxString::FromUTF8(tmn::panels::blendText(mix)));
        text->Refresh(true);
    }
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_splitter_merge_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_splitter_merge_gui>(module, owner, position);
}

}  // namespace tmn::panels
