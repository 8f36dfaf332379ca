#pragma once

#include "gui/controls/control_xml_handler.h"

// Creates "qwxGraph" objects of the skin's resource file. Attributes, in reading order: BITMAP_PATH, TYPE,
// ALINEARITY_X and ALINEARITY_Y (the x and y tapers of axis pair 0).
class qwxGraphXmlHandler : public qwxControlXmlHandler {
public:
    bool CanHandle(wxXmlNode* node) override;
    wxObject* DoCreateResource() override;

private:
    wxDECLARE_DYNAMIC_CLASS(qwxGraphXmlHandler);
};
