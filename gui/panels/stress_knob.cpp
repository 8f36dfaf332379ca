/*
 * Sends and reads back a stress knob row. Each helper finds the row's control by its resource id
 * and does nothing when it is missing or not a qwxControl.
 */
#include "gui/panels/stress_knob.h"

#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "gui/controls/control.h"

namespace {

qwxControl* knobOf(qwxModulePanel& panel, const tmn::panels::ControlRow& row) {
    return dynamic_cast<qwxControl*>(panel.FindWindow(wxXmlResource::GetXRCID(row.resource)));
}

}  // namespace

void sendStressKnob(qwxModulePanel& panel, const tmn::panels::ControlRow& row) {
    qwxControl* knob = knobOf(panel, row);
    if (!knob) return;
    panel.setParameter(row.parameterId, knob->getValue());
    // The value is sent even when the panel has no engine; only the fade restart is skipped.
    if (qwxGenericNative* engine = panel.engine()) engine->restartFades();
}

void refreshStressKnob(qwxModulePanel& panel, const tmn::panels::ControlRow& row) {
    qwxControl* knob = knobOf(panel, row);
    if (!knob) return;
    float value = knob->getValue();
    panel.getParameter(row.parameterId, &value);
    knob->setValue(value);
}
