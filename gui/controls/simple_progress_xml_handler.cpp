/*
 * Builds a qwxSimpleProgress from a skin resource node. It creates the window, reads the taper and
 * range before the value, then the skin and tip, and hands the meter to finish.
 */
#include "gui/controls/simple_progress_xml_handler.h"

#include "gui/controls/simple_progress.h"

bool qwxSimpleProgressXmlHandler::CanHandle(wxXmlNode* node) { return IsOfClass(node, "qwxSimpleProgress"); }

wxObject* qwxSimpleProgressXmlHandler::DoCreateResource() {
    XRC_MAKE_INSTANCE(meter, qwxSimpleProgress)
    createWindow(*meter);
    readNumber("fLog", [meter](double v) { meter->setTaperCurve(v); });
    readNumber("fMin", [meter](double v) { meter->setMin(v); });
    readNumber("fMax", [meter](double v) { meter->setMax(v); });
    // fValue is read after fMin and fMax, so the value is set once the node's range is in place.
    readNumber("fValue", [meter](double v) { meter->setValue(v); });
    readText("BITMAP_PATH", [meter](const wxString& text) { meter->setBitmapPath(text); });
    if (HasParam("Type")) meter->setType(readInt("Type"));
    readText("qwxToolTip", [meter](const wxString& text) { meter->setToolTipFormat(text, false); });
    finish(*meter);
    return meter;
}
