/*
 * Opens the filter editor for a reverb face's character button. The pressed row's resource is
 * matched by text against the panel's character rows, and the match's record and live filter go to
 * a modal editor.
 */
#include "gui/panels/reverb_panel.h"

#include <cstring>

#include "gui/controls/modal_guard.h"
#include "gui/tweak/tweak_module_genfilter.h"
#include "modules/family/layout_module.h"

ReverbPanel::ReverbPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                         const tmn::panels::PanelSpec& spec,
                         std::span<const tmn::panels::CharacterEditorRow> characters)
    : TablePanel(owner, module, engine, position, spec), characterRows(characters) {}

void ReverbPanel::onDialogRow(const tmn::panels::ControlRow& row) {
    auto* reverb = dynamic_cast<tmn::LayoutModule*>(module());
    // A module that is not a LayoutModule, or a detached panel, opens nothing.
    if (!reverb || isDetached()) return;
    for (const tmn::panels::CharacterEditorRow& character : characterRows) {
        // The first matching character row wins; an unmatched resource falls through and does
        // nothing.
        if (std::strcmp(character.resource, row.resource) != 0) continue;
        auto* record = reverb->record<GenfilterSettings>(character.recordOffset);
        if (!record) return;
        tmn::LiveObjectSource& source = *reverb;
        const tmn::LiveObjects live = source.liveObjects(character.recordOffset);
        const tmn::ModalEditScope editing;
        TweakModuleGenfilter editor(this, wxString::FromUTF8(character.title), wxSize(kEditorWidth, kEditorHeight));
        editor.set(reverb->engineLock(), record, 0, live.filters, live.filters ? 1 : 0);
        tmn::showOwnModal(editor);
        return;
    }
}
