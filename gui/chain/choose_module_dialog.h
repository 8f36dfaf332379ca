#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "engine/chain/module_registry.h"

class qwxPushButton;
class wxBoxSizer;
class wxPanel;
class wxScrolledWindow;

namespace tmn {

// The screen width the chooser decides its columns by: wxSystemSettings' wxSYS_SCREEN_X unless a test installed
// another source. Installing an empty function restores it; answers the source replaced. GUI thread.
using ScreenWidthSource = std::function<int()>;
ScreenWidthSource installChooserScreenWidth(ScreenWidthSource source);
int chooserScreenWidth();

}  // namespace tmn

// The module chooser: category buttons along the top, below them a scrolled list with one entry per available module
// of the selected category (logo, name, designer, description and "Select"). The caller builds the buttons from
// copies of the engine's category list and registry, shows it modally and reads `result` (the registry index
// chosen, -1 for none). The last category shown survives for the process. GUI thread.
class chooseModuleDialog : public wxDialog {
public:
    static constexpr int kWindowId = 10004;
    static constexpr int kScrolledWindowId = 10019;
    static constexpr int kFirstSelectId = 20000;
    static constexpr int kFirstCategoryId = 21000;

    chooseModuleDialog();
    chooseModuleDialog(wxWindow* parent, const wxString& title, const wxSize& size);

    // Takes the copies; a category other than -1 becomes the last category; builds the buttons and selects the last
    // category.
    void buildCategoryButtons(int categoryToShow, std::vector<moduleCategory> categories,
                              std::vector<moduleCoreEntry> registry);

    int result = -1;  // registry index chosen; -1 until a "Select" press
    // The process-wide last category, starting at 0.
    static int& lastCategory();
    // The registry indices of the entries shown now, in order.
    const std::vector<int>& shownEntries() const { return shown; }
    wxScrolledWindow* scrolledWindow() const { return scrolled; }
    wxPanel* entriesPanel() const { return entries; }
    int columnCount() const { return columns; }

    void OnSelectModule(wxCommandEvent& event);
    void OnCategory(wxCommandEvent& event);

private:
    void selectLastCategory();
    void PopulateScrollWindow();
    wxPanel* createModuleEntry(wxPanel* parent, int registryIndex);

    wxPanel* entries = nullptr;              // the entries of the current category; replaced at each change
    bool centred = false;                    // centred once
    std::vector<moduleCategory> categories;  // copy of the engine's category list
    std::vector<moduleCoreEntry> modules;    // copy of the registry, row position = registry index
    wxBoxSizer* categoryRow = nullptr;       // the category buttons
    wxScrolledWindow* scrolled = nullptr;    // holds the entries panel
    std::vector<qwxPushButton*> buttons;     // the category buttons, in list order
    std::vector<int> shown;                  // registry indices of the entries shown
    int columns = 1;                         // columns of the entries grid

    wxDECLARE_DYNAMIC_CLASS(chooseModuleDialog);
    wxDECLARE_EVENT_TABLE();
};
