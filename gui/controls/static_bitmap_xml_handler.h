#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxStaticBitmap" objects of the skin's resource file. Attributes, in reading order: HSL_MODIFIERS
// (applied once the picture loads), qwxToolTip, BitmapFile (relative to the data folder). No notebook background.
class qwxStaticBitmapXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;
};
