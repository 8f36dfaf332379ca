/*
 * Tests the device dialog's handling of JACK connections on the fake layers. The fake PortAudio
 * layer registers and unregisters the stream's ports on the fake JACK server when a stream opens
 * and closes. Each reopen therefore raises the port numbers. The tests check where the connections
 * end up, what is logged, the case where the server cannot be read, and that JACK is never opened
 * for ALSA.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/live/core/live_audio_fixture.h"

// The device dialog on the fake layers: on JACK the program's connections are taken before the stream closes and
// made again on the next stream's ports; another technology never calls JACK.
namespace tmn::test {
namespace {

class LiveAudioJackConnections : public LiveAudioFixture {
protected:
    // JACK's "system" (device 2) chosen, and the fake server registering the stream's ports as PortAudio does.
    LiveAudioJackConnections() {
        addAlsaAndJack();
        // The new ports are registered with the stream's input channel count.
        fake.streamOpened = [this](const FakeAudioSystem::Open& open) {
            jack.registerStreamPorts("TormalinII_Live", open.input.channelCount);
        };
        fake.streamClosed = [this] { jack.unregisterStreamPorts("TormalinII_Live"); };
        jack.addClient("metro", {}, {"120_bpm"});
        jack.addClient("recorder", {"in_l"}, {});
    }
    void startWired(int tech) {
        storeKnownConfiguration(tech, 2, 2);
        ASSERT_TRUE(audio().prepare());
        ASSERT_TRUE(audio().start());
        // The links are added after start, so they exist only on the running stream's in_0 and
        // out_1.
        jack.links.push_back({"metro:120_bpm", "TormalinII_Live:in_0"});
        jack.links.push_back({"TormalinII_Live:out_1", "recorder:in_l"});
    }
};

TEST_F(LiveAudioJackConnections, DoneTwiceKeepsEveryConnection) {
    startWired(paJACK);
    for (const int rate : {48000, 44100}) {
        dialog.pick = [rate](AudioDeviceChoice& choice) { choice.sampleRate = rate; };
        ASSERT_TRUE(audio().showDevicesDialog());
    }
    // Two reopens move the numbers 0 and 1 to 2 and 3, then to 4 and 5.
    EXPECT_EQ(jack.peersOf("TormalinII_Live:in_4"), (std::vector<std::string>{"system:capture_1", "metro:120_bpm"}));
    EXPECT_EQ(jack.peersOf("TormalinII_Live:out_5"), (std::vector<std::string>{"system:playback_2", "recorder:in_l"}));
    EXPECT_TRUE(log.containsText("JACK: kept the connections of 2 input and 2 output ports of TormalinII_Live"));
    // Six connections are made again: four system links plus the two added links.
    EXPECT_TRUE(log.containsText("JACK: 6 connections made again, 0 could not be made"));
}

TEST_F(LiveAudioJackConnections, ConnectionsWaitForTheNextStreamThatOpens) {
    startWired(paJACK);
    fake.errors["Pa_OpenStream"] = paInvalidSampleRate;
    dialog.pick = [](AudioDeviceChoice& choice) { choice.sampleRate = 48000; };
    // The first reopen fails, so no ports are registered and the captured connections wait.
    ASSERT_TRUE(audio().showDevicesDialog());
    ASSERT_FALSE(audio().streamOpen());
    fake.errors.clear();
    dialog.pick = [](AudioDeviceChoice& choice) { choice.sampleRate = 44100; };
    ASSERT_TRUE(audio().showDevicesDialog());
    // Only one stream opened after the first, so the successors are in_2 and out_3.
    EXPECT_EQ(jack.peersOf("TormalinII_Live:in_2"), (std::vector<std::string>{"system:capture_1", "metro:120_bpm"}));
    EXPECT_EQ(jack.peersOf("TormalinII_Live:out_3"), (std::vector<std::string>{"system:playback_2", "recorder:in_l"}));
}

TEST_F(LiveAudioJackConnections, ConnectionsThatCannotBeReadAreReportedAsLost) {
    startWired(paJACK);
    jack.answers = false;
    dialog.pick = [](AudioDeviceChoice& choice) { choice.sampleRate = 48000; };
    ASSERT_TRUE(audio().showDevicesDialog());
    EXPECT_TRUE(audio().streamOpen());
    EXPECT_TRUE(
        log.containsText("JACK: the ports of TormalinII_Live cannot be read; their connections are not made "
                         "again"));
    // When capture fails, the "kept" line must not be logged.
    EXPECT_FALSE(log.containsText("JACK: kept the connections"));
}

TEST_F(LiveAudioJackConnections, OtherTechnologiesNeverCallJack) {
    struct JackUnusedCase {
        const char* name;
        int startTech;
        int pickedTech;
    };
    for (const JackUnusedCase c :
         {JackUnusedCase{"ALSA kept", paALSA, paALSA}, JackUnusedCase{"JACK to ALSA", paJACK, paALSA}}) {
        SCOPED_TRACE(c.name);
        jack.calls.clear();
        startWired(c.startTech);
        dialog.pick = [&c](AudioDeviceChoice& choice) {
            choice.audioTech = c.pickedTech;
            choice.deviceIn = choice.deviceOut = 0;
        };
        ASSERT_TRUE(audio().showDevicesDialog());
        EXPECT_TRUE(audio().streamOpen());
        // An "open" call happens only when the starting stream was JACK, to capture its
        // connections. None is made when restoring on ALSA.
        EXPECT_EQ(std::count(jack.calls.begin(), jack.calls.end(), "open"), c.startTech == paJACK ? 1 : 0)
            << "only the JACK stream's connections are taken, and never made on ALSA";
        // Unpreparing lets the next case's startWired prepare and start again.
        audio().unprepare();
    }
}

}  // namespace
}  // namespace tmn::test
