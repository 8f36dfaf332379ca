#include "gui/chain/wheel_to_column.h"

#include <wx/window.h>

namespace tmn {
namespace {

// Runs before the window's own handlers; when none of them takes the event, wx hands it to the parent.
void passWheelOn(wxMouseEvent& event) {
    event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    event.Skip();
}

}  // namespace

void passWheelToColumn(wxWindow& window) {
    window.Unbind(wxEVT_MOUSEWHEEL, &passWheelOn);
    window.Bind(wxEVT_MOUSEWHEEL, &passWheelOn);
    for (wxWindow* child : window.GetChildren()) passWheelToColumn(*child);
}

}  // namespace tmn
