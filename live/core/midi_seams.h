#pragma once

#include <functional>
#include <memory>

// What the live host's MIDI input asks of the display: the frame's poll timer and the MIDI device dialog. GUI thread.

namespace tmn {

// The frame's poll timer (id 100), which exists exactly while an input is open. Each tick calls the function the
// factory was given.
class MidiPollTimer {
public:
    virtual ~MidiPollTimer() = default;
    // False when the timer could not start.
    virtual bool start(int milliseconds, bool oneShot) = 0;
    virtual void stop() = 0;
    virtual int interval() const = 0;
    virtual bool isOneShot() const = 0;
};

class MidiPollTimerFactory {
public:
    virtual ~MidiPollTimerFactory() = default;
    virtual std::unique_ptr<MidiPollTimer> create(std::function<void()> onTick) = 0;
};

// Shows the MIDI device dialog modally. A pick is written into the device id at once, however the dialog ends.
class MidiDevicesDialogRunner {
public:
    virtual ~MidiDevicesDialogRunner() = default;
    virtual void run(int& deviceIn) = 0;
};

}  // namespace tmn
