/*
 * Builds a qwxTextDisplay from its resource node and sizes it to its background image when one
 * loaded.
 */
#include "gui/controls/text_display_xml_handler.h"

#include "gui/controls/text_display.h"

bool qwxTextDisplayXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxTextDisplay"); }

wxObject* qwxTextDisplayXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(display, qwxTextDisplay)
    display->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle(), GetName());
    // BITMAP_PATH must be read before TYPE, since setType builds the image paths from the folder.
    readText("BITMAP_PATH", [display](const wxString& text) { display->setBitmapPath(text); });
    if (HasParam("TYPE")) display->setType(readInt("TYPE"));
    if (HasParam("ROWS")) display->setRowCount(GetLong("ROWS", 1));
    // The best size changes once TYPE has loaded a background, so the cached one is dropped before
    // the control is sized.
    display->InvalidateBestSize();
    display->SetInitialSize(display->GetBestSize());
    SetupWindow(display);
    return display;
}
