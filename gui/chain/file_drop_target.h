#pragma once

#include <wx/dnd.h>

class TMNGUI;

// Hands every file dropped on the main panel or one of its panels to the main panel, in order. GUI thread.
class qwxFileDropTarget : public wxFileDropTarget {
public:
    explicit qwxFileDropTarget(TMNGUI& receiver) : mainPanel(receiver) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    TMNGUI& mainPanel;  // owns this target through SetDropTarget
};
