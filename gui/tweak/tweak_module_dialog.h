#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/sizer.h>

#include "gui/controls/font_bunch.h"
#include "gui/models/tweak_board.h"

class qwxModuleCore;
class qwxModulePanel;
class TweakBoardArea;

// The circuit-board view of one module: the module's panel registers its tweakable components as icons on the board,
// beside the four analyses; hovering frames an icon and shows its caption, a click opens its editor or analyser, and
// after an edit that changes the circuit the module is prepared again. Built, shown modally and destroyed by the GUI
// bridge's showTweakDialog, on the GUI thread; the editors it opens are modal children of it.
class tweakModuleDialog : public wxDialog {
public:
    static constexpr int kWindowId = 10010;
    // The size every editor and analyser is asked for.
    static constexpr int kEditorWidth = 400;
    static constexpr int kEditorHeight = 300;

    tweakModuleDialog() = default;
    tweakModuleDialog(qwxModulePanel* panel, const wxString& title, const wxSize& size);
    ~tweakModuleDialog() override;

    tmn::TweakBoard& board() { return *components; }
    TweakBoardArea* boardArea() { return area; }

private:
    void buildComponentList();
    void OnBoardLeftDown(wxMouseEvent& event);
    // Opens the hovered component's editor, then refreshes its icon or prepares the module again as its kind says.
    void openComponentEditor();
    // Shows the editor or analyser of a record modally; pictures and the transformer have none.
    void showEditor(const tmn::TweakComponent& component, const wxString& title, qwxModuleCore* module);
    // Asks the transformer size through the chooser; answers whether a size was stored.
    bool chooseTransformerSize(int* sizeWord);

    qwxModulePanel* panel = nullptr;              // the panel that opened the dialog; its module is edited
    std::unique_ptr<tmn::TweakBoard> components;  // the records, their layout and captions
    std::unique_ptr<qwxFontBunch> fonts;          // the caption font's source
    wxBoxSizer* boardSizer = nullptr;             // holds the board area; owned by the dialog's sizer
    TweakBoardArea* area = nullptr;               // the board, a child window

    wxDECLARE_DYNAMIC_CLASS(tweakModuleDialog);
};
