#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxDropDown" objects of the skin's resource file, always with wxWANTS_CHARS so that the control gets the
// arrow, Home and End keys. Attributes, in reading order: BITMAP_PATH, Type, HSL_MODIFIERS, qwxToolTip, Editable,
// Extra.
class qwxDropDownXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
