#pragma once

#include <wx/event.h>

class qwxModulePanel;
class wxCommandEvent;
class wxMouseEvent;

namespace tmn {

// Everything a player does to the chain from a module panel: the face menu (insert before or after, replace and
// delete through the module chooser, module presets, mono or stereo, tweak), insert at the end from the empty panel's
// button, and MIDI learn and clear for the panel's controls. Bound to the panel's events at construction; lives as
// long as the panel. Chain edits are posted to the main panel with the module's serial number. GUI thread.
class PanelCommands {
public:
    explicit PanelCommands(qwxModulePanel& panel);
    PanelCommands(const PanelCommands&) = delete;
    PanelCommands& operator=(const PanelCommands&) = delete;

    // The module chooser over a copy of the registry (without "utl_splitter_merge" when the chain holds a splitter),
    // on the module's category when replacing; the registry index chosen or -1.
    int chooseModule(bool replace);
    // The parameter id of the control the event's object is, found by letting the control fire its change; -1 (with
    // its message box) when its handler records none.
    int controlParameter(wxCommandEvent& event);

private:
    void bind();
    void onMouseDown(wxMouseEvent& event);
    void showFaceMenu(const wxPoint& position);
    void onChainEdit(wxCommandEvent& event, const char* editId, bool replace);
    void onDeleteModule(wxCommandEvent& event);
    void onInsertModuleLast(wxCommandEvent& event);
    void onSavePreset(wxCommandEvent& event);
    void onLoadPreset(wxCommandEvent& event);
    void onResetPreset(wxCommandEvent& event);
    void onTweakButton(wxCommandEvent& event);
    void onTweakMenu(wxCommandEvent& event);
    void onMidiLearn(wxCommandEvent& event);
    void onMidiClear(wxCommandEvent& event);
    void showTweakDialog();
    int moduleIndexForMidi() const;
    void reflectAfterPresetChange();

    qwxModulePanel& panel;  // the panel whose events these are
};

}  // namespace tmn
