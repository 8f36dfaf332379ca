#include "live/midi_devices_runner.h"

#include <wx/app.h>

#include "live/midi_devices_dialog.h"

namespace tmn {

// Over the top window, 300 pixels wide; the dialog writes a pick into the device id at once.
void MididevicesRunner::run(int& deviceIn) {
    auto* dialog = new Mididevices();
    dialog->setMidiSystem(&system_);
    dialog->Create(wxTheApp->GetTopWindow(), "MIDI devices", wxSize(300, -1));
    dialog->setValues(&deviceIn);
    dialog->ShowModal();
    dialog->Destroy();
}

}  // namespace tmn
