#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxTextDisplay" objects of the skin's resource file. Attributes, in reading order: BITMAP_PATH, TYPE
// (loads the images), ROWS (limited to 0..8).
class qwxTextDisplayXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
