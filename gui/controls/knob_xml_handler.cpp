/*
 * Builds a qwxKnob from a resource node of class "qwxKnob". It creates the window first, then
 * applies each attribute through its setter in a fixed order, and finishes the knob last. fMin and
 * fMax are read before fValue.
 */
#include "gui/controls/knob_xml_handler.h"

#include "gui/controls/knob.h"

bool qwxKnobXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxKnob"); }

wxObject* qwxKnobXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(knob, qwxKnob)
    createWindow(*knob);
    readNumber("fLog", [knob](double v) { knob->setTaperCurve(v); });
    readNumber("fMin", [knob](double v) { knob->setMin(v); });
    readNumber("fMax", [knob](double v) { knob->setMax(v); });
    readNumber("fValue", [knob](double v) { knob->setValueAndDefault(v); });
    readText("BITMAP_PATH", [knob](const wxString& text) { knob->setBitmapPath(text); });
    // Type is applied only when the parameter exists. INTEGER_LOCKED and midiAware are always set,
    // falling back to false when absent.
    if (HasParam("Type")) knob->setType(readInt("Type"));
    readText("ValuePrintf", [knob](const wxString& text) { knob->setValueFormat(text); });
    readText("Unit", [knob](const wxString& text) { knob->setUnit(text); });
    knob->setIntegerLocked(GetBool("INTEGER_LOCKED", false));
    readText("HSL_MODIFIERS", [knob](const wxString& text) { knob->setHslModifiers(text); });
    readText("qwxToolTip", [knob](const wxString& text) { knob->setToolTipFormat(text, false); });
    knob->setMidiAware(GetBool("midiAware", false));
    // Called after every attribute has been applied.
    finish(*knob);
    return knob;
}
