#pragma once

#include <memory>

// The live host's audio and MIDI operations as the main frame reaches them. The frame calls them on the GUI thread:
// the start-up timer prepares and starts, the destructor stops and unprepares, the tool strip and the File menu open
// the device dialogs. Each answers whether it succeeded.

namespace tmn {

class AudioController {
public:
    virtual ~AudioController() = default;
    virtual bool prepare() = 0;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual bool unprepare() = 0;
    virtual bool showDevicesDialog() = 0;
};

class MidiController {
public:
    virtual ~MidiController() = default;
    virtual bool prepare() = 0;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual bool unprepare() = 0;
    virtual bool showDevicesDialog() = 0;
    // Reads the waiting input; the poll timer calls it.
    virtual bool poll() = 0;
};

// Stand-ins for builds without sound or MIDI: each operation logs "<operation>: not available in this build" and
// answers false.
std::unique_ptr<AudioController> makeNullAudioController();
std::unique_ptr<MidiController> makeNullMidiController();

}  // namespace tmn
