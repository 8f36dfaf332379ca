#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

// A request to close the main frame that arrives from outside (SIGTERM, SIGINT) while a handler of the frame may be
// running a modal dialog: closing the frame then would destroy it under that handler. The request cancels every open
// modal dialog (a native box answers Cancel), refuses the dialogs opened after it, and closes the frame once the last
// dialog has returned and the main loop runs again; with no dialog open it closes the frame at once.
// Register it as the application's modal dialog hook. GUI thread only.
class FrameCloseRequest : public wxModalDialogHook {
public:
    // The main loop's signal path.
    void request(wxTopLevelWindow& frame);
    bool requested() const { return frame_ != nullptr; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void closeFrame();
    // Forgets the dialogs destroyed meanwhile (one another hook answered without showing it); true when none is open.
    bool noDialogOpen();

    std::vector<wxWeakRef<wxDialog>> openDialogs_;  // modal dialogs shown now, innermost last
    wxWeakRef<wxTopLevelWindow> frame_;             // the frame to close; null until a request
};
