#pragma once

#include <atomic>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "engine/bridge/gui_bridge.h"
#include "gui/controls/modal_guard.h"

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

// The MIDI map dialog: in list mode (both filters -1) a table of every map entry whose selected row learns the next
// MIDI message; in single mode (one module and parameter) only a prompt, and the first message maps that parameter
// and ends the modal loop with 1. The engine owns its life (showMidiMapDialog): it is the learn target between
// populate and its destruction.
// Threads: isWaiting and postMidiEvent run on whatever thread delivers MIDI (in the plug-in often the host's audio
// thread): they only touch atomics and ask the bridge for GUI service. Everything else runs on the GUI thread, where
// a timer picks up the message and applies it.
class autoParamMidiMap : public wxDialog, public MidiMapDialog {
public:
    static constexpr int kWindowId = 10000;
    static constexpr int kListId = 10001;
    static constexpr int kCancelId = 10002;
    static constexpr int kClearId = 10003;

    autoParamMidiMap(wxWindow* parent, const wxString& title, const wxSize& size);
    ~autoParamMidiMap() override;

    bool isWaiting() const override { return waiting.load(std::memory_order_acquire); }
    bool postMidiEvent(int type, int data1) override;
    void populate(qwxGenericNative* engine, int moduleFilter, int parameterFilter) override;
    int showModal() override { return tmn::showOwnModal(*this); }

    bool isListMode() const { return moduleFilter == -1 && parameterFilter == -1; }
    int selectedRow() const { return selected; }
    wxListCtrl* list() const { return table; }
    wxStaticText* prompt() const { return promptText; }
    wxButton* clearButton() const { return clear; }
    wxButton* cancelButton() const { return cancel; }
    // The id "APPLY_MIDI_MAP" resolves to.
    static int applyId();

private:
    void selectRow(int row);
    void reset();
    void apply();
    void onRowSelected(wxListEvent& event);
    void onClear(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onApply(wxCommandEvent& event);
    void onPoll(wxTimerEvent& event);

    qwxGenericNative* engine = nullptr;  // the engine whose map is edited; set before waiting is first set
    std::atomic<bool> waiting{false};    // a message is wanted; claimed by the first message
    std::atomic<bool> arrived{false};    // a message was handed over and waits for the GUI thread
    std::atomic<int> status{-1};         // type of the message handed over; -1 for no mapping
    std::atomic<int> data1{-1};          // its first data byte; -1 for any
    int selected = -1;                   // the selected table row, -1 for none
    int moduleFilter = -1;               // module chain index of single mode, -1 in list mode
    int parameterFilter = -1;            // parameter id of single mode, -1 in list mode
    int mappingColumn = 1;               // the "MIDI mapping" column
    wxListCtrl* table = nullptr;         // the map's rows; destroyed in single mode
    wxStaticText* promptText = nullptr;  // idle or waiting prompt
    wxButton* clear = nullptr;           // "Clear"; destroyed in single mode
    wxButton* cancel = nullptr;          // "Cancel"; destroyed in single mode
    wxTimer poll;                        // picks up handed-over messages on the GUI thread
};

namespace tmn {

// The bridge entry: the dialog as a child of a wxWindow parent (or of none). GUI thread.
std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent parent, const std::string& title, int width, int height);

}  // namespace tmn
