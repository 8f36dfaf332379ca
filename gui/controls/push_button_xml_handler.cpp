/*
 * Builds a qwxPushButton from a skin resource node. It creates the window, applies each attribute
 * the node holds in a fixed order, and then hands the button to finish.
 */
#include "gui/controls/push_button_xml_handler.h"

#include "gui/controls/push_button.h"

bool qwxPushButtonXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxPushButton"); }

wxObject* qwxPushButtonXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(button, qwxPushButton)
    createWindow(*button);
    readText("BITMAP_PATH", [button](const wxString& text) { button->setBitmapPath(text); });
    // Type, Group and STICKY are applied only when the node has them. HOVERING_SQUARE and
    // midiAware are always set, and default to false when absent.
    if (HasParam("Type")) button->setType(readInt("Type"));
    readText("HSL_MODIFIERS", [button](const wxString& text) { button->setHslModifiers(text); });
    if (HasParam("Group")) button->setGroup(readInt("Group"));
    readText("qwxToolTip", [button](const wxString& text) { button->setToolTipFormat(text, false); });
    if (HasParam("STICKY")) button->setSticky(GetBool("STICKY", false));
    button->setHoveringSquare(GetBool("HOVERING_SQUARE", false));
    button->setMidiAware(GetBool("midiAware", false));
    finish(*button);
    return button;
}
