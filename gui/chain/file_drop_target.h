#pragma once

#include <functional>
#include <string>
#include <utility>

#include <wx/dnd.h>

// Hands every file dropped on the main panel or one of its panels, in order, to the receiver (the main panel's file
// handler), as UTF-8. GUI thread.
class qwxFileDropTarget : public wxFileDropTarget {
public:
    using Receiver = std::function<void(const std::string& file)>;

    explicit qwxFileDropTarget(Receiver receiver) : receiver(std::move(receiver)) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Receiver receiver;  // the main panel's file handler; the panel owns this target through SetDropTarget
};
