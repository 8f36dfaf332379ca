#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxKnob" objects of the skin's resource file. Attributes, in reading order: fLog, fMin, fMax, fValue
// (the value and its default), BITMAP_PATH, Type, ValuePrintf, Unit, INTEGER_LOCKED, HSL_MODIFIERS, qwxToolTip,
// midiAware.
class qwxKnobXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
