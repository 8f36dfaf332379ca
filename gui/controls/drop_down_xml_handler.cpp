/*
 * Creates a qwxDropDown from its resource node, adding wxWANTS_CHARS to the node's style. It then
 * applies the optional attributes in order and lets finish complete the common control setup.
 */
#include "gui/controls/drop_down_xml_handler.h"

#include "gui/controls/drop_down.h"

bool qwxDropDownXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxDropDown"); }

wxObject* qwxDropDownXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(dropDown, qwxDropDown)
    dropDown->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle() | wxWANTS_CHARS, GetName());
    readText("BITMAP_PATH", [dropDown](const wxString& text) { dropDown->setBitmapPath(text); });
    // Type, Editable and Extra are applied only when present, so absent ones keep the control's
    // defaults.
    if (HasParam("Type")) dropDown->setType(readInt("Type"));
    readText("HSL_MODIFIERS", [dropDown](const wxString& text) { dropDown->setHslModifiers(text); });
    readText("qwxToolTip", [dropDown](const wxString& text) { dropDown->setToolTipFormat(text, false); });
    if (HasParam("Editable")) dropDown->setEditable(GetBool("Editable", false));
    if (HasParam("Extra")) dropDown->setExtra(GetBool("Extra", false));
    finish(*dropDown);
    return dropDown;
}
