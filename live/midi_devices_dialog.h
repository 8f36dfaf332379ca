#pragma once

#include <wx/dialog.h>

namespace tmn {
class MidiSystem;
}

class wxChoice;

// The live host's modal MIDI device dialog: one list of the MIDI input devices. A pick is written at once into the
// caller's device id, so the caller applies it however the dialog ends. Two-step creation: default construction, then
// Create. GUI thread.
class Mididevices : public wxDialog {
public:
    static constexpr int kDialogId = 10000;
    static constexpr int kInputChoiceId = 10002;
    static constexpr int kDoneId = 10004;

    Mididevices() = default;
    bool Create(wxWindow* parent, const wxString& caption, const wxSize& size);

    // The MIDI layer the list is filled from; set before setValues.
    void setMidiSystem(tmn::MidiSystem* system) { midi = system; }
    // Binds the dialog to the caller's device id and fills the list.
    void setValues(int* deviceValue);

    wxChoice* inputList() const { return inputChoice; }

private:
    void CreateControls();
    void OnInputChoice(wxCommandEvent& event);
    void OnDone(wxCommandEvent& event);

    int* device = nullptr;            // the caller's PortMidi device id
    wxChoice* inputChoice = nullptr;  // the input devices, id 10002; client data is the device id
    tmn::MidiSystem* midi = nullptr;  // the PortMidi calls

    wxDECLARE_DYNAMIC_CLASS(Mididevices);
    wxDECLARE_EVENT_TABLE();
};
