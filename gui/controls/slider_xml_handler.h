#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxSlider" objects of the skin's resource file. Attributes, in reading order: fLog, IsVertical, fMin,
// fMax, fValue, BITMAP_PATH, Type, Label, ValuePrintf.
class qwxSliderXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
