/*
 * Runs a modal dialog listing the MIDI layer's input devices in one choice. setValues fills the
 * choice from the layer set beforehand and points the dialog at the caller's device id, and each
 * pick writes that id straight away.
 */
#include "live/midi_devices_dialog.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "live/core/midi_system.h"

bool Mididevices::Create(wxWindow* parent, const wxString& caption, const wxSize& size) {
    // Command events from the dialog's controls stop at the dialog instead of travelling on to its
    // parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, kDialogId, caption, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                          "dialog"))
        return false;
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void Mididevices::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    column->Add(new wxStaticText(this, wxID_STATIC, "Input device"), 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
    inputChoice = new wxChoice(this, kInputChoiceId, wxDefaultPosition, wxSize(250, -1));
    column->Add(inputChoice, 0, wxGROW | wxALL, 5);
    column->Add(new wxButton(this, kDoneId, "Done"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void Mididevices::setValues(int* deviceValue) {
    device = deviceValue;
    inputChoice->Clear();
    const int count = midi->countDevices();
    // Output devices and missing infos are skipped, so list positions differ from device ids; the
    // id rides along as client data. If the caller's id is not an input device, nothing is
    // selected.
    for (int id = 0; id < count; ++id) {
        const PmDeviceInfo* info = midi->deviceInfo(id);
        if (!info || !info->input) continue;
        const int item = inputChoice->Append(wxString::FromUTF8(info->name ? info->name : ""),
                                             reinterpret_cast<void*>(static_cast<intptr_t>(id)));
        if (id == *device) inputChoice->SetSelection(item);
    }
}

void Mididevices::OnInputChoice(wxCommandEvent&) {
    const int item = inputChoice->GetSelection();
    if (item == wxNOT_FOUND) return;
    *device = static_cast<int>(reinterpret_cast<intptr_t>(inputChoice->GetClientData(static_cast<unsigned>(item))));
}

// The return code 0 is the same whether or not a device was picked.
void Mididevices::OnDone(wxCommandEvent&) { EndModal(0); }

wxIMPLEMENT_DYNAMIC_CLASS(Mididevices, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(Mididevices, wxDialog)
    EVT_CHOICE(Mididevices::kInputChoiceId, Mididevices::OnInputChoice)
    EVT_BUTTON(Mididevices::kDoneId, Mididevices::OnDone)
wxEND_EVENT_TABLE()
