#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxPushButton" objects of the skin's resource file. Attributes, in reading order: BITMAP_PATH, Type,
// HSL_MODIFIERS, Group, qwxToolTip, STICKY, HOVERING_SQUARE, midiAware.
class qwxPushButtonXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
