/*
 * Builds a qwxStaticText from its resource node: the window first, then its label, link id and
 * boldness, each applied only when its attribute is present.
 */
#include "gui/controls/static_text_xml_handler.h"

#include "gui/controls/static_text.h"

bool qwxStaticTextXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxStaticText"); }

wxObject* qwxStaticTextXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(text, qwxStaticText)
    createWindow(*text);
    readText("SETLABEL", [text](const wxString& label) { text->setLabelText(label); });
    readText("setAdditionalID", [text](const wxString& name) { text->setAdditionalIdByName(name); });
    // Read after the resource name, so when both are given the number's call comes last.
    if (HasParam("SetAdditionalID_int")) text->setAdditionalIdNumber(readInt("SetAdditionalID_int"));
    if (HasParam("BOLD")) text->setBold(readInt("BOLD") != 0);
    finish(*text);
    return text;
}
