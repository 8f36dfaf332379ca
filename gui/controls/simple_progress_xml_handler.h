#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxSimpleProgress" objects of the skin's resource file. Attributes, in reading order: fLog, fMin, fMax,
// fValue, BITMAP_PATH, Type, qwxToolTip.
class qwxSimpleProgressXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
