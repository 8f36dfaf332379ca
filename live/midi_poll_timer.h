#pragma once

#include <functional>
#include <memory>

#include <wx/timer.h>

#include "live/core/midi_seams.h"

namespace tmn {

// The poll timer as a framework timer with id 100, owned by the frame; each expiry runs the tick function. GUI
// thread.
class WxMidiPollTimer : public MidiPollTimer {
public:
    WxMidiPollTimer(wxEvtHandler* owner, std::function<void()> onTick) : timer_(owner, std::move(onTick)) {}

    bool start(int milliseconds, bool oneShot) override {
        return timer_.Start(milliseconds, oneShot ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
    }
    void stop() override { timer_.Stop(); }
    int interval() const override { return timer_.GetInterval(); }
    bool isOneShot() const override { return timer_.IsOneShot(); }

    const wxTimer& timer() const { return timer_; }

private:
    class TickingTimer : public wxTimer {
    public:
        TickingTimer(wxEvtHandler* owner, std::function<void()> onTick);
        // The tick may delete this timer: nothing here runs after it.
        void Notify() override { onTick_(); }

    private:
        std::function<void()> onTick_;  // the poll
    };

    TickingTimer timer_;  // the framework timer
};

// Makes poll timers owned by the window the owner function names when the timer is made (the main frame).
class WxMidiPollTimerFactory : public MidiPollTimerFactory {
public:
    explicit WxMidiPollTimerFactory(std::function<wxEvtHandler*()> owner) : owner_(std::move(owner)) {}
    std::unique_ptr<MidiPollTimer> create(std::function<void()> onTick) override;

private:
    std::function<wxEvtHandler*()> owner_;  // the frame, asked at each timer's birth
};

}  // namespace tmn
