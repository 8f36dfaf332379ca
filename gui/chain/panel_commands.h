#pragma once

#include <optional>

#include <wx/event.h>
#include <wx/weakref.h>

#include "gui/chain/drag_overlay.h"

#include "gui/models/drag_feedback.h"
#include "gui/models/panel_command_rules.h"

class qwxModulePanel;
class TMNGUI;
class wxCommandEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;

namespace tmn {

// Everything a player does to the chain from a module panel: the face menu (insert before or after, replace and
// delete through the module chooser, module presets, mono or stereo, tweak), insert at the end from the empty panel's
// button, dragging a module to another place, and MIDI learn and clear for the panel's controls. Bound to the panel's
// events at construction; lives as long as the panel. Chain edits are posted to the main panel with the module's serial
// number. GUI thread.
class PanelCommands {
public:
    explicit PanelCommands(qwxModulePanel& panel);
    ~PanelCommands();
    PanelCommands(const PanelCommands&) = delete;
    PanelCommands& operator=(const PanelCommands&) = delete;

    // The module chooser over a copy of the registry (without "utl_splitter_merge" when the chain holds a splitter),
    // on the module's category when replacing; the registry index chosen or -1.
    int chooseModule(bool replace);
    // The parameter id of the control the event's object is, found by letting the control fire its change; -1 (with
    // its message box) when its handler records none.
    int controlParameter(wxCommandEvent& event);

    // The drag in progress: its pictures and the overlay that shows them (null while none runs).
    bool isDragging() const { return feedback.isRunning(); }
    const DragFeedback& dragFeedback() const { return feedback; }
    qwxDragOverlay* dragOverlay() const { return overlay.get(); }

private:
    void bind();
    void onMouseDown(wxMouseEvent& event);
    void onMouseMotion(wxMouseEvent& event);
    void onMouseUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void startDrag(int y);
    // Ends the drag; with a target the module moves there.
    void endDrag(bool drop);
    DropTarget dropTargetAt(int rowInMainPanel) const;
    TMNGUI* column() const;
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

    qwxModulePanel& panel;              // the panel whose events these are
    DragFeedback feedback;              // the drag's snapshot and work image
    qwxBitmap draggedImage;             // the panel composed from its buffers at the press
    wxWeakRef<qwxDragOverlay> overlay;  // shows the work image during a drag; a child of the main panel
    int pressY = 0;                     // y of the press in panel coordinates
    DropTarget target;                  // the panel under the pointer's row
};

}  // namespace tmn
