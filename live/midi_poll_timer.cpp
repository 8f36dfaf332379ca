/*
 * Builds the timer with the frame's poll id; the factory asks its owner function for a handler at
 * each create, passing null without one.
 */
#include "live/midi_poll_timer.h"

#include "live/main_frame.h"

namespace tmn {

WxMidiPollTimer::TickingTimer::TickingTimer(wxEvtHandler* owner, std::function<void()> onTick)
    : wxTimer(owner, mainFrame::kMidiPollTimerId), onTick_(std::move(onTick)) {}

std::unique_ptr<MidiPollTimer> WxMidiPollTimerFactory::create(std::function<void()> onTick) {
    return std::make_unique<WxMidiPollTimer>(owner_ ? owner_() : nullptr, std::move(onTick));
}

}  // namespace tmn
