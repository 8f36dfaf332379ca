#pragma once

#include <optional>

#include <wx/menu.h>
#include <wx/window.h>

namespace tmn {

// The one seam through which popup menus are shown: the menu pops up on the window at a position in its client
// coordinates, and the answer is the chosen item's id, or none when the menu was closed without a choice. The menu
// stays owned by the caller. GUI thread.
class PopupMenus {
public:
    virtual ~PopupMenus() = default;
    virtual std::optional<int> popUp(wxWindow& window, wxMenu& menu, const wxPoint& position) = 0;
};

// The toolkit's popup menu; the chosen id is caught from the menu's own event, so it does not reach the window. The
// modal guard counts the menu while it is shown.
class WxPopupMenus : public PopupMenus {
public:
    std::optional<int> popUp(wxWindow& window, wxMenu& menu, const wxPoint& position) override;
};

// The installed popup menus (a WxPopupMenus until another is installed). Installing null restores it; answers the
// one replaced. The replacement must outlive its installation.
PopupMenus& popupMenus();
PopupMenus* installPopupMenus(PopupMenus* replacement);

}  // namespace tmn
