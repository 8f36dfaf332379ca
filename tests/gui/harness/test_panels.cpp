#include "tests/gui/harness/test_panels.h"

#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/controls/knob.h"

namespace tmn::test {

bool TestGainPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    if (!parent || !wxXmlResource::Get()->LoadPanel(this, parent, "IDS_TEST_GAIN_GUI")) return false;
    gainKnob = XRCCTRL(*this, "IDS_TEST_GAIN", qwxKnob);
    Bind(wxEVT_SCROLL_THUMBTRACK, &TestGainPanel::onKnob, this, XRCID("IDS_TEST_GAIN"));
    return gainKnob != nullptr;
}

void TestGainPanel::refreshControls() {
    if (!gainKnob) return;
    float factor = gainKnob->getValue();
    getParameter(kFactorId, &factor);
    gainKnob->setValue(factor);
}

void TestGainPanel::onKnob(wxScrollEvent&) { setParameter(kFactorId, gainKnob->getValue()); }

bool SplitterTestPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    return parent && wxXmlResource::Get()->LoadPanel(this, parent, "IDS_EMPTYPANEL");
}

}  // namespace tmn::test
