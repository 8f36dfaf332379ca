/*
 * Searches the host's wx windows depth first, each top-level window then its descendants, for the
 * one whose own X window matches the given id.
 */
#include "plugin/wx/host_wx_window.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include "plugin/wx/x11_embedding.h"

namespace tmn {
namespace {

wxWindow* findAmong(wxWindow& window, uint64_t xWindow) {
    if (ownXWindowOf(window) == xWindow) return &window;
    for (wxWindow* child : window.GetChildren())
        if (wxWindow* found = child ? findAmong(*child, xWindow) : nullptr) return found;
    return nullptr;
}

}  // namespace

wxWindow* findHostWxWindow(uint64_t xWindow) {
    // An id of 0 names no window, so the search is skipped.
    if (xWindow == 0) return nullptr;
    for (wxWindow* topLevel : wxTopLevelWindows)
        if (wxWindow* found = topLevel ? findAmong(*topLevel, xWindow) : nullptr) return found;
    return nullptr;
}

}  // namespace tmn
