/*
 * Walks a control's ancestors up to the first wxNotebook and copies that notebook's theme
 * background onto the control.
 */
#include "gui/controls/notebook_background.h"

#include <wx/notebook.h>

#include "engine/log/trace_log.h"

namespace tmn {

void adoptNotebookBackground(wxWindow& control) {
    for (wxWindow* window = control.GetParent(); window; window = window->GetParent()) {
        auto* notebook = wxDynamicCast(window, wxNotebook);
        // Ancestors that are not notebooks are skipped.
        if (!notebook) continue;
        pbLog(tmn::LogLevel::Verbose, "Slider (...)parent is a notebook.");
        const wxColour colour = notebook->GetThemeBackgroundColour();
        // When the theme colour is invalid, the control keeps its colour, but the walk still stops
        // at this notebook.
        if (colour.IsOk()) {
            pbLog(tmn::LogLevel::Verbose, "Adjusting background color");
            control.SetBackgroundColour(colour);
        }
        // Only the nearest notebook is used; notebooks further up are never looked at.
        return;
    }
}

}  // namespace tmn
