#include "live/midi_devices_runner.h"

namespace tmn {

// Until the dialog exists the choice stays as it is.
void MididevicesRunner::run(int&) {}

}  // namespace tmn
