#pragma once

#include <cstdint>

#include <wx/string.h>

#include "engine/module/module_core.h"
#include "gui/controls/modal_guard.h"
#include "gui/panels/table_panel.h"
#include "modules/family/layout_module.h"

// The frame of the test tools' faces (utl_tube_gui, utl_tonestack_gui), whose button opens the component editor of
// the module's one building block directly. GUI thread.
class ToolEditorPanel : public TablePanel {
public:
    // The editor's size.
    static constexpr int kEditorWidth = 400;
    static constexpr int kEditorHeight = 300;

    using TablePanel::TablePanel;

protected:
    // Makes an Editor with the panel as parent, the title as it is and the editor's size, lets bind fill it from the
    // module (a LayoutModule) and shows it modally; its answer is not looked at. Then, while the panel still shows
    // the module and the module is still the chain's, unprepares and prepares it so that its preparation applies the
    // edited records, and destroys the editor. The panel refreshes only through the reflect the preparation posts.
    // All of it runs inside a ModalEditScope, so a program change waits until the handler is done with the module.
    template <class Editor, class Bind>
    void runEditor(const char* title, Bind&& bind) {
        tmn::LayoutModule* tool = nullptr;
        std::uint64_t serial = 0;
        readShownModule([&](qwxModuleCore& shown) {
            tool = dynamic_cast<tmn::LayoutModule*>(&shown);
            serial = shown.getSerial();
        });
        if (!tool || isDetached()) return;
        const tmn::ModalEditScope editing;
        Editor editor(this, wxString::FromUTF8(title), wxSize(kEditorWidth, kEditorHeight));
        bind(editor, *tool);
        tmn::showOwnModal(editor);
        if (stillShows(tool, serial)) {
            tool->unprepare();
            tool->prepare();
        }
    }

private:
    // Whether the panel still shows the module and the chain still holds it with that serial.
    bool stillShows(const qwxModuleCore* tool, std::uint64_t serial) const;
};
