/*
 * Builds every resource node of class "wxPanel", filling the instance the loader already holds
 * when there is one. A qwxModulePanel is placed at the position it was constructed with, not at
 * the resource's "pos".
 */
#include "gui/chain/panel_xml_handler.h"

#include <wx/panel.h>

#include "gui/chain/module_panel.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxPanelXmlHandler2, wxXmlResourceHandler);

wxPanelXmlHandler2::wxPanelXmlHandler2() {
    XRC_ADD_STYLE(wxTAB_TRAVERSAL);
    XRC_ADD_STYLE(wxWS_EX_VALIDATE_RECURSIVELY);
    AddWindowStyles();
}

bool wxPanelXmlHandler2::CanHandle(wxXmlNode* node) { return IsOfClass(node, "wxPanel"); }

wxObject* wxPanelXmlHandler2::DoCreateResource() {
    XRC_MAKE_INSTANCE(panel, wxPanel)
    wxPoint position = GetPosition();
    // A module panel loading its own resource keeps its construction position, so the load does
    // not move it.
    if (auto* modulePanel = dynamic_cast<qwxModulePanel*>(panel))
        position = wxPoint(modulePanel->constructionPosition().x, modulePanel->constructionPosition().y);
    panel->Create(m_parentAsWindow, GetID(), position, GetSize(), GetStyle("style", wxTAB_TRAVERSAL), GetName());
    SetupWindow(panel);
    CreateChildren(panel);
    return panel;
}
