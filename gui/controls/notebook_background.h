#pragma once

class wxWindow;

namespace tmn {

// Gives a control the theme background of the first notebook among its ancestors, so that a control on a notebook
// page matches the page; a control outside any notebook keeps its colour. GUI thread, when the control is created.
void adoptNotebookBackground(wxWindow& control);

}  // namespace tmn
