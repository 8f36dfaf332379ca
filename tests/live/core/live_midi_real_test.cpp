/*
 * Runs LiveMidi over the real PortMidi layer on a machine without MIDI inputs. It checks that
 * LiveMidi prepares, declines to start, logs why, and shows no message box and makes no timer.
 * realMidiInputCount enumerates the real devices first, so the test skips itself where inputs
 * exist.
 */
#include <memory>

#include <gtest/gtest.h>

#include "live/core/live_midi.h"
#include "live/core/port_midi_system.h"
#include "tests/live/core/live_midi_fixture.h"

namespace tmn::test {

namespace {

// Counts devices that report input; initialize and terminate bracket the query so this system is
// shut down before LiveMidi makes its own.
int realMidiInputCount() {
    PortMidiSystem system;
    system.initialize();
    int inputs = 0;
    for (PmDeviceID id = 0; id < system.countDevices(); ++id)
        if (const PmDeviceInfo* info = system.deviceInfo(id); info && info->input) ++inputs;
    system.terminate();
    return inputs;
}

using LiveMidiRealPortMidi = LiveMidiFixture;

TEST_F(LiveMidiRealPortMidi, NoInputDeviceRunsWithoutMidiAndWithoutAMessageBox) {
    if (realMidiInputCount() > 0) GTEST_SKIP() << "this machine has MIDI inputs";
    LiveMidi& live = midiOn(std::make_unique<PortMidiSystem>());

    EXPECT_TRUE(live.prepare());
    EXPECT_FALSE(live.start());
    EXPECT_EQ(live.deviceIn(), -1);
    EXPECT_TRUE(log.containsText("No midi input devices, disabling midi..."));
    EXPECT_TRUE(log.containsText("No midi device selected. Will not use midi."));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(timers.created, 0);
    EXPECT_FALSE(live.stop());
    EXPECT_TRUE(live.unprepare());
}

}  // namespace

}  // namespace tmn::test
