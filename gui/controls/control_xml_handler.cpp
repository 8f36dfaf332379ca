/*
 * Base for the skinned controls' resource handlers: it accepts a borderless style, clamps integer
 * attributes to int, and finishes each control's size, window setup and notebook background.
 */
#include "gui/controls/control_xml_handler.h"

#include <algorithm>
#include <climits>

#include "gui/controls/notebook_background.h"

qwxControlXmlHandler::qwxControlXmlHandler() {
    XRC_ADD_STYLE(wxBORDER_NONE);
    AddWindowStyles();
}

int qwxControlXmlHandler::readInt(const char* name) {
    // Where long is wider than int, a value such as 3000000000 becomes INT_MAX instead of
    // wrapping.
    return static_cast<int>(std::clamp<long>(GetLong(name, 0), INT_MIN, INT_MAX));
}

void qwxControlXmlHandler::createWindow(qwxControl& control) {
    control.Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle(), GetName());
}

void qwxControlXmlHandler::finish(qwxControl& control) {
    // Drops any cached best size so GetBestSize recomputes it from the bitmaps loaded by now.
    control.InvalidateBestSize();
    control.SetInitialSize(control.GetBestSize());
    SetupWindow(&control);
    tmn::adoptNotebookBackground(control);
}
