#pragma once

#include "live/core/midi_seams.h"
#include "live/core/midi_system.h"

namespace tmn {

// Shows the MIDI device dialog over the main frame, listing the devices of the given MIDI layer. GUI thread.
class MididevicesRunner : public MidiDevicesDialogRunner {
public:
    explicit MididevicesRunner(MidiSystem& system) : system_(system) {}
    void run(int& deviceIn) override;

private:
    MidiSystem& system_;  // the list's source
};

}  // namespace tmn
