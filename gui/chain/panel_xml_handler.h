#pragma once

#include <wx/xrc/xmlres.h>

// Handles every resource object of class "wxPanel". When the loader supplies an instance it fills that (a module
// panel loading its resource into itself) and places a qwxModulePanel at its construction position; otherwise it
// makes a plain wxPanel at the resource's "pos". GUI thread.
class wxPanelXmlHandler2 : public wxXmlResourceHandler {
public:
    wxPanelXmlHandler2();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxPanelXmlHandler2);
};
