/*
 * Builds a qwxStaticBitmap from a skin resource node. It creates the window, applies the
 * modifiers, tip and picture file, then sizes the control to its best size.
 */
#include "gui/controls/static_bitmap_xml_handler.h"

#include "gui/controls/static_bitmap.h"

bool qwxStaticBitmapXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxStaticBitmap"); }

wxObject* qwxStaticBitmapXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(bitmap, qwxStaticBitmap)
    createWindow(*bitmap);
    readText("HSL_MODIFIERS", [bitmap](const wxString& text) { bitmap->setHslModifiers(text); });
    readText("qwxToolTip", [bitmap](const wxString& text) { bitmap->setToolTipFormat(text, false); });
    readText("BitmapFile", [bitmap](const wxString& path) { bitmap->setBitmapFile(path); });
    // The best size is recomputed once the picture file is known.
    bitmap->InvalidateBestSize();
    bitmap->SetInitialSize(bitmap->GetBestSize());
    SetupWindow(bitmap);
    return bitmap;
}
