/*
 * Builds and drives the MIDI learn dialog: a table of the engine's map entries in list mode, or
 * only a prompt in single mode. Selecting a row, or populate in single mode, sets waiting.
 * postMidiEvent, on the MIDI thread, claims it, stores the message in atomics, sets arrived and
 * asks the bridge for GUI service. A 10 ms timer on the GUI thread sees arrived and sends the
 * apply command, whose handler writes the mapping to the engine. Clear writes -1, -1 through the
 * same apply path, and Cancel returns the dialog to idle.
 */
#include "gui/chain/midi_map_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "gui/models/panel_command_rules.h"
#include "platform/locks.h"

namespace {

// A handed-over message waits about this long at most before the timer applies it.
constexpr int kPollIntervalMs = 10;
constexpr const char* kIdlePrompt = "Please select parameter from list...";
constexpr const char* kWaitingPrompt = "Waiting for MIDI event...";
const wxColour kEvenRowBackground(248, 248, 248);

}  // namespace

int autoParamMidiMap::applyId() {
    // Resolved on the first call only and kept in a function-local static.
    static const int id = wxXmlResource::GetXRCID("APPLY_MIDI_MAP");
    return id;
}

autoParamMidiMap::autoParamMidiMap(wxWindow* parent, const wxString& title, const wxSize& size) {
    // Set before Create so it applies from the start; command events stop at the dialog instead of
    // going up to the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, kWindowId, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    auto* column = new wxBoxSizer(wxVERTICAL);
    table = new wxListCtrl(this, kListId, wxDefaultPosition, size, wxLC_REPORT | wxLC_SINGLE_SEL);
    column->Add(table, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    promptText = new wxStaticText(this, wxID_ANY, kIdlePrompt, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    // As wide as the longer prompt, so either shows whole and the buttons stay where they are.
    promptText->SetMinSize(
        wxSize(std::max(promptText->GetTextExtent(kIdlePrompt).x, promptText->GetTextExtent(kWaitingPrompt).x), -1));
    row->Add(promptText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    clear = new wxButton(this, kClearId, "Clear");
    row->Add(clear, 0, wxALL, 5);
    cancel = new wxButton(this, kCancelId, "Cancel");
    row->Add(cancel, 0, wxALL, 5);
    row->Add(5, 5);
    // Done carries wxID_CANCEL, which wxDialog's default handling treats as closing the modal
    // loop.
    row->Add(new wxButton(this, wxID_CANCEL, "Done"), 0, wxALL, 5);
    column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    column->Fit(this);
    Centre(wxBOTH);

    Bind(wxEVT_LIST_ITEM_SELECTED, &autoParamMidiMap::onRowSelected, this, kListId);
    Bind(wxEVT_BUTTON, &autoParamMidiMap::onClear, this, kClearId);
    Bind(wxEVT_BUTTON, &autoParamMidiMap::onCancel, this, kCancelId);
    Bind(wxEVT_BUTTON, &autoParamMidiMap::onApply, this, applyId());
    poll.Bind(wxEVT_TIMER, &autoParamMidiMap::onPoll, this);
    poll.Start(kPollIntervalMs);
}

autoParamMidiMap::~autoParamMidiMap() { poll.Stop(); }

bool autoParamMidiMap::postMidiEvent(int type, int firstData) {
    bool expected = true;
    // Only the caller that swaps waiting from true to false stores a message, so a second message,
    // or one with nothing wanted, returns false.
    if (!waiting.compare_exchange_strong(expected, false, std::memory_order_acq_rel)) return false;
    // Only the high nibble is kept, so the channel is dropped: 0x93 is stored as 0x90, and data1
    // keeps its low byte.
    status.store(type & 0xF0, std::memory_order_relaxed);
    data1.store(firstData & 0xFF, std::memory_order_relaxed);
    // Stored with release after the two relaxed stores, pairing with the acquire exchange in
    // onPoll so the GUI thread sees both values.
    arrived.store(true, std::memory_order_release);
    engine->getGuiBridge().requestGuiService();
    return true;
}

void autoParamMidiMap::populate(qwxGenericNative* mapEngine, int module, int parameter) {
    moduleFilter = module;
    parameterFilter = parameter;
    engine = mapEngine;
    selected = -1;
    // reset clears waiting before either mode can select, so no message is taken until the table
    // or prompt is ready.
    reset();
    // Single mode removes the table and the Clear and Cancel buttons, refits the dialog, and
    // starts waiting at once with row 0.
    if (!isListMode()) {
        table->Destroy();
        clear->Destroy();
        cancel->Destroy();
        table = nullptr;
        clear = nullptr;
        cancel = nullptr;
        Layout();
        GetSizer()->Fit(this);
        selectRow(0);
        return;
    }
    // The flag adds two leading columns, the index and the module name, which moves the mapping
    // column from 1 to 3.
    const bool fourColumns = engine->OnReservedFlagA();
    if (fourColumns) {
        table->AppendColumn("#", wxLIST_FORMAT_LEFT, 32);
        table->AppendColumn("Module name", wxLIST_FORMAT_LEFT, 120);
    }
    table->AppendColumn("Parameter name", wxLIST_FORMAT_LEFT, 200);
    table->AppendColumn("MIDI mapping", wxLIST_FORMAT_LEFT, 120);
    mappingColumn = fourColumns ? 3 : 1;
    const int entries = engine->getMidiMapSize();
    for (int entry = 0; entry < entries; ++entry) {
        const long row = table->InsertItem(entry, " ");
        int column = 0;
        if (fourColumns) {
            int moduleIndex = 0;
            {
                // Only the module index read takes the engine lock, in its own scope; the names
                // and mapping are read without it.
                LockGuard lock(engine->engineLock());
                moduleIndex = engine->getMappingModule(entry);
            }
            table->SetItem(row, column++, wxString::Format("%d", moduleIndex));
            table->SetItem(row, column++, wxString::FromUTF8(engine->getMappingModuleName(entry)));
        }
        table->SetItem(row, column++, wxString::FromUTF8(engine->getMappingParameterName(entry)));
        int entryStatus = -1;
        int entryData1 = -1;
        engine->getMidiMapping(entry, entryStatus, entryData1);
        table->SetItem(row, column, wxString::FromUTF8(tmn::midiEventText(entryStatus, entryData1)));
        table->SetItemBackgroundColour(row, entry % 2 == 0 ? kEvenRowBackground : *wxWHITE);
    }
}

void autoParamMidiMap::selectRow(int row) {
    selected = row;
    if (clear) clear->Enable();
    if (cancel) cancel->Enable();
    promptText->SetLabel(kWaitingPrompt);
    // Set last, with release, after the prompt shows the waiting text.
    waiting.store(true, std::memory_order_release);
}

void autoParamMidiMap::reset() {
    waiting.store(false, std::memory_order_release);
    if (clear) clear->Disable();
    if (cancel) cancel->Disable();
    selected = -1;
    promptText->SetLabel(kIdlePrompt);
}

void autoParamMidiMap::apply() {
    int module = moduleFilter;
    int parameter = parameterFilter;
    // In list mode the target comes from a fresh copy of the engine's map at the selected row; a
    // selection outside that copy returns without writing anything.
    if (isListMode()) {
        const std::vector<midiMapEntry> map = engine->copyMidiMap();
        if (selected < 0 || selected >= static_cast<int>(map.size())) return;
        module = map[static_cast<std::size_t>(selected)].module;
        parameter = map[static_cast<std::size_t>(selected)].parameterId;
    }
    const int learnedStatus = status.load(std::memory_order_relaxed);
    const int learnedData1 = data1.load(std::memory_order_relaxed);
    engine->setMidiMapping(module, parameter, learnedStatus, learnedData1);
    if (!isListMode()) {
        // The single-mode learn ends the modal loop with 1.
        EndModal(1);
        return;
    }
    // Only the selected row's mapping text is rewritten, then the dialog goes back to idle.
    table->SetItem(selected, mappingColumn, wxString::FromUTF8(tmn::midiEventText(learnedStatus, learnedData1)));
    reset();
}

void autoParamMidiMap::onRowSelected(wxListEvent& event) { selectRow(static_cast<int>(event.GetIndex())); }

void autoParamMidiMap::onClear(wxCommandEvent&) {
    // Stops waiting and sets -1, -1, which apply writes as the mapping, meaning no mapping.
    waiting.store(false, std::memory_order_release);
    status.store(-1, std::memory_order_relaxed);
    data1.store(-1, std::memory_order_relaxed);
    apply();
}

void autoParamMidiMap::onCancel(wxCommandEvent&) { reset(); }

void autoParamMidiMap::onApply(wxCommandEvent&) { apply(); }

void autoParamMidiMap::onPoll(wxTimerEvent&) {
    // The exchange clears arrived, so each handed-over message is applied once.
    if (!arrived.exchange(false, std::memory_order_acquire)) return;
    wxCommandEvent command(wxEVT_BUTTON, applyId());
    command.SetEventObject(this);
    // Sent through ProcessWindowEvent so the applyId binding made in the constructor handles it
    // like a button press.
    ProcessWindowEvent(command);
}

namespace tmn {

std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent parent, const std::string& title, int width, int height) {
    return std::make_unique<autoParamMidiMap>(static_cast<wxWindow*>(parent), wxString::FromUTF8(title),
                                              wxSize(width, height));
}

}  // namespace tmn
