/*
 * Defines test panels for the GUI tests. A gain panel loads one knob from an XRC resource, sends
 * the knob to the factor id on thumb-track scroll, and reads the factor back on refresh. A tweak
 * panel registers one component of each kind against records it owns. A splitter panel loads the
 * empty resource. Both panel creators need an owner that is a wxWindow.
 */
#include "tests/gui/harness/test_panels.h"

#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/controls/knob.h"
#include "gui/models/tweak_registrar.h"

namespace tmn::test {

bool TestGainPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    if (!parent || !wxXmlResource::Get()->LoadPanel(this, parent, "IDS_TEST_GAIN_GUI")) return false;
    gainKnob = XRCCTRL(*this, "IDS_TEST_GAIN", qwxKnob);
    // Bound after LoadPanel so that the resource id exists; only thumb-track events send.
    Bind(wxEVT_SCROLL_THUMBTRACK, &TestGainPanel::onKnob, this, XRCID("IDS_TEST_GAIN"));
    return gainKnob != nullptr;
}

void TestGainPanel::refreshControls() {
    if (!gainKnob) return;
    float factor = gainKnob->getValue();
    // The knob's current value stays in place when the module does not answer.
    getParameter(kFactorId, &factor);
    gainKnob->setValue(factor);
}

void TestGainPanel::onKnob(wxScrollEvent&) { setParameter(kFactorId, gainKnob->getValue()); }

bool TestTweakPanel::registerTweakComponents(TweakRegistrar& registrar, int* columnCounter) {
    registrar.addImage("Schematic", "tweak_diode.png");
    // The counter is raised after each column component; the top-row operations below leave it
    // alone.
    ++*columnCounter;
    registrar.addGenfilter("Input filter", &filterSettings, filters, 2, 3);
    ++*columnCounter;
    registrar.addTube(&tubeSettings, "V1", &tube, 1);
    ++*columnCounter;
    registrar.addTonestack("Tone stack", &tonestackSettings);
    ++*columnCounter;
    registrar.addLevel(nullptr, &levelDb, gains, nullptr);
    ++*columnCounter;
    registrar.addPowerSupply(&supplySettings);
    registrar.addOutputTransformer(&transformerSize);
    registrar.addFeedbackLoop(&feedback);
    registrar.addFrequencyResponse();
    registrar.addThdAnalysis();
    registrar.addOscilloscope();
    registrar.addImpulseResponse();
    return true;
}

TubeParameters TestTweakPanel::tubeRecord() {
    TubeParameters record{};
    qwxTube::loadTypeDefaults(&record, kTube12AX7Syl);
    return record;
}

bool SplitterTestPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    return parent && wxXmlResource::Get()->LoadPanel(this, parent, "IDS_EMPTYPANEL");
}

}  // namespace tmn::test
