#pragma once

#include <thread>

#include "engine/bridge/gui_bridge.h"
#include "tests/support/recording_gui_bridge.h"

namespace tmn::test {

// The recording bridge whose GUI thread is the thread that made it: every other thread is told it is not the GUI
// thread, as a host's MIDI or audio thread would be.
class ThreadAwareBridge : public RecordingGuiBridge {
public:
    bool isGuiThread() override { return std::this_thread::get_id() == guiThreadId; }

private:
    const std::thread::id guiThreadId = std::this_thread::get_id();  // the thread that made the bridge
};

}  // namespace tmn::test
