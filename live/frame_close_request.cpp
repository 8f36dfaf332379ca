#include "live/frame_close_request.h"

#include <gtk/gtk.h>
#include <wx/app.h>

namespace {

// Ends a modal dialog with Cancel: a dialog of wx's own through its modal loop, a native one (the message box)
// through its GTK dialog.
void cancelModalDialog(wxDialog& dialog) {
    if (dialog.IsModal()) {
        dialog.EndModal(wxID_CANCEL);
        return;
    }
    if (GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle()); widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
}

}  // namespace

void FrameCloseRequest::request(wxTopLevelWindow& frame) {
    frame_ = &frame;
    if (noDialogOpen()) {
        closeFrame();
        return;
    }
    for (auto dialog = openDialogs_.rbegin(); dialog != openDialogs_.rend(); ++dialog) cancelModalDialog(**dialog);
}

int FrameCloseRequest::Enter(wxDialog* dialog) {
    if (requested()) return wxID_CANCEL;
    openDialogs_.push_back(dialog);
    return wxID_NONE;
}

// The handler that showed the last dialog still runs: the frame is closed from the main loop after it returns.
void FrameCloseRequest::Exit(wxDialog* dialog) {
    std::erase_if(openDialogs_, [dialog](const wxWeakRef<wxDialog>& open) { return open.get() == dialog; });
    if (requested() && noDialogOpen()) wxTheApp->CallAfter([this] { closeFrame(); });
}

bool FrameCloseRequest::noDialogOpen() {
    std::erase_if(openDialogs_, [](const wxWeakRef<wxDialog>& open) { return !open; });
    return openDialogs_.empty();
}

void FrameCloseRequest::closeFrame() {
    if (!noDialogOpen()) return;
    if (wxTopLevelWindow* frame = frame_.get(); frame && !frame->IsBeingDeleted()) frame->Close(true);
}
