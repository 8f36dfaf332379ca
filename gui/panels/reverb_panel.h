#pragma once

#include <span>

#include "gui/panels/table_panel.h"
#include "gui/panels/tables/reverb_rows.h"

// The frame of the studio reverb faces (fx_02_gui, reverb_2_gui): each character button opens the filter editor
// modally on one of the module's character filters and its record, with every field editable. The editor changes the
// live filter as it goes; the module is not prepared again and the panel not refreshed afterwards. The editor runs
// inside a ModalEditScope, so a program change waits until it has closed. GUI thread.
class ReverbPanel : public TablePanel {
public:
    ReverbPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                const tmn::panels::PanelSpec& spec, std::span<const tmn::panels::CharacterEditorRow> characters);

    // The filter editor's size.
    static constexpr int kEditorWidth = 400;
    static constexpr int kEditorHeight = 300;

protected:
    void onDialogRow(const tmn::panels::ControlRow& row) override;

private:
    std::span<const tmn::panels::CharacterEditorRow> characterRows;  // the buttons and their records; static data
};
