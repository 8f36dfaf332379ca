/*
 * Routes every popup menu through one replaceable object, with the wx implementation used when
 * none is installed. The wx version catches the chosen id on the menu itself and holds a
 * ModalEditScope while the menu is up.
 */
#include "gui/controls/popup_menus.h"

#include "gui/controls/modal_guard.h"

namespace tmn {
namespace {

PopupMenus*& installedPopupMenus() {
    // Null means no replacement is installed.
    static PopupMenus* current = nullptr;
    return current;
}

}  // namespace

std::optional<int> WxPopupMenus::popUp(wxWindow& window, wxMenu& menu, const wxPoint& position) {
    std::optional<int> chosen;
    // Handled on the menu without Skip, so the command does not also reach the window; chosen
    // stays empty when the menu closes without a choice.
    auto onChoice = [&chosen](wxCommandEvent& event) { chosen = event.GetId(); };
    menu.Bind(wxEVT_MENU, onChoice);
    // The modal count is raised across PopupMenu, which returns only once the menu is dismissed.
    const ModalEditScope shown;
    window.PopupMenu(&menu, position);
    // Unbinding matters because the menu belongs to the caller and may be shown again after this
    // call's local variable is gone.
    menu.Unbind(wxEVT_MENU, onChoice);
    return chosen;
}

PopupMenus& popupMenus() {
    static WxPopupMenus wxPopupMenus;
    PopupMenus* current = installedPopupMenus();
    // A function-local static is the fallback whenever nothing is installed.
    return current ? *current : wxPopupMenus;
}

PopupMenus* installPopupMenus(PopupMenus* replacement) {
    PopupMenus* previous = installedPopupMenus();
    installedPopupMenus() = replacement;
    return previous;
}

}  // namespace tmn
