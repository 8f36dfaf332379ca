#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxStaticText" objects of the skin's resource file. Attributes, in reading order: SETLABEL (raw UTF-8),
// setAdditionalID (a resource name), SetAdditionalID_int (a number above 0, else none).
class qwxStaticTextXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
