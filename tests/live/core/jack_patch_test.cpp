/*
 * Tests the capture and restore of JACK connections on a fake server. captureJackPatch records, in
 * order, the peers of each of the program's input and output ports. After the stream is reopened
 * under higher port numbers, restoreJackPatch connects the successor ports to the same peers. It
 * reports how many connections were made and how many failed. The fake's answers flag and call log
 * show how the code behaves when the server does not respond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/core/jack_patch.h"
#include "tests/support/fake_jack_system.h"

namespace tmn::test {
namespace {

// The JACK client name under which the program's stream ports are registered.
constexpr const char* kPatchClient = "TormalinII_Live";

// The program's first stream (in_0, in_1, out_0, out_1) with a metronome, a recorder and a tuner wired to it beside
// the links to system's ports: eight connections.
void wireProgram(FakeJackSystem& jack) {
    // Registering two channels gives in_0, in_1, out_0 and out_1, each already linked to a system
    // port. That makes four links, and the four pushed below bring the total to eight.
    jack.registerStreamPorts(kPatchClient, 2);
    jack.addClient("metro", {}, {"120_bpm"});
    jack.addClient("recorder", {"in_l", "in_r"}, {});
    jack.addClient("tuner", {"in"}, {});
    jack.links.push_back({"metro:120_bpm", "TormalinII_Live:in_0"});
    jack.links.push_back({"TormalinII_Live:out_0", "recorder:in_l"});
    jack.links.push_back({"TormalinII_Live:out_1", "recorder:in_r"});
    jack.links.push_back({"TormalinII_Live:out_0", "tuner:in"});
}

class JackPatchTest : public ::testing::Test {
protected:
    JackPatchTest() { wireProgram(jack); }
    std::vector<std::vector<std::string>> peersOf(const std::vector<std::string>& ports) const {
        std::vector<std::vector<std::string>> peers;
        for (const std::string& port : ports) peers.push_back(jack.peersOf(port));
        return peers;
    }
    // Closes the program's stream and opens one with the given channels, as PortAudio does.
    void reopenStream(int channels) {
        jack.unregisterStreamPorts(kPatchClient);
        jack.registerStreamPorts(kPatchClient, channels);
    }

    FakeJackSystem jack;
};

TEST_F(JackPatchTest, ConnectionsComeBackOnTheRenamedPortsInTheirOrder) {
    const std::vector<std::string> oldPorts = {"TormalinII_Live:in_0", "TormalinII_Live:in_1", "TormalinII_Live:out_0",
                                               "TormalinII_Live:out_1"};
    // The peers are recorded before capture so the restored ports can be compared with them.
    const auto before = peersOf(oldPorts);
    const JackPatch patch = captureJackPatch(jack, kPatchClient);
    ASSERT_EQ(patch.inputs.size(), 2u);
    ASSERT_EQ(patch.outputs.size(), 2u);
    EXPECT_EQ(patch.outputs[0].port, "TormalinII_Live:out_0");
    // The system link comes first, then the links in the order they were added.
    EXPECT_EQ(patch.outputs[0].peers, (std::vector<std::string>{"system:playback_1", "recorder:in_l", "tuner:in"}));
    // Capture leaves the connection to the server closed.
    EXPECT_FALSE(jack.isOpen);

    reopenStream(2);
    // The reopened stream's ports are numbered 2 and 3. Out_2 starts with only its system link.
    ASSERT_EQ(jack.peersOf("TormalinII_Live:out_2"), std::vector<std::string>{"system:playback_1"});
    const JackPatchRestore restore = restoreJackPatch(jack, kPatchClient, patch);
    EXPECT_EQ(
        peersOf({"TormalinII_Live:in_2", "TormalinII_Live:in_3", "TormalinII_Live:out_2", "TormalinII_Live:out_3"}),
        before);
    // All eight captured connections count as made, including the system links the new ports
    // already had.
    EXPECT_EQ(restore.connected, 8);
    EXPECT_EQ(restore.failed, 0);
    EXPECT_FALSE(jack.isOpen);
}

TEST_F(JackPatchTest, WhatCannotComeBackIsCountedAndTheRestIsMade) {
    struct JackPatchLossCase {
        const char* name;
        int channels;            // of the new stream
        const char* goneBefore;  // a peer port that went away while the stream was closed, or none
        int connected;
        int failed;
    };
    // One lost peer: 8 - 1 = 7 made. One channel: in_1 (capture_2) and out_1 (playback_2 and
    // recorder:in_r) have no successor, so 3 fail and 5 are made.
    const JackPatchLossCase cases[] = {
        {"a peer went away", 2, "recorder:in_r", 7, 1},
        {"the new stream has one channel", 1, nullptr, 5, 3},
    };
    for (const JackPatchLossCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJackSystem server;
        wireProgram(server);
        const JackPatch patch = captureJackPatch(server, kPatchClient);
        if (c.goneBefore) server.removePort(c.goneBefore);
        server.unregisterStreamPorts(kPatchClient);
        server.registerStreamPorts(kPatchClient, c.channels);
        const JackPatchRestore restore = restoreJackPatch(server, kPatchClient, patch);
        EXPECT_EQ(restore.connected, c.connected);
        EXPECT_EQ(restore.failed, c.failed);
        // In both cases tuner:in stays the last peer of out_2, so the order of peers is kept.
        EXPECT_EQ(server.peersOf("TormalinII_Live:out_2").back(), "tuner:in");
    }
}

TEST_F(JackPatchTest, AConnectionBetweenTheProgramsOwnPortsJoinsTheirSuccessors) {
    jack.links.push_back({"TormalinII_Live:out_1", "TormalinII_Live:in_1"});
    const JackPatch patch = captureJackPatch(jack, kPatchClient);
    reopenStream(2);
    const JackPatchRestore restore = restoreJackPatch(jack, kPatchClient, patch);
    // The link between the program's own ports is remade between their successors, out_3 and in_3.
    // The old numbers are gone.
    EXPECT_TRUE(jack.linked("TormalinII_Live:out_3", "TormalinII_Live:in_3"));
    EXPECT_FALSE(jack.linked("TormalinII_Live:out_1", "TormalinII_Live:in_1"));
    EXPECT_EQ(restore.failed, 0);
}

TEST_F(JackPatchTest, PortsPairByTheirNumberNotByTheirText) {
    FakeJackSystem server;
    server.addClient("metro", {}, {"a", "b"});
    server.addClient(kPatchClient, {"in_10", "in_9"}, {});
    // Sorted as text, in_10 would come before in_9. Sorted by number, in_9 pairs with in_11 and
    // in_10 with in_12.
    server.links = {{"metro:a", "TormalinII_Live:in_9"}, {"metro:b", "TormalinII_Live:in_10"}};
    const JackPatch patch = captureJackPatch(server, kPatchClient);
    server.unregisterStreamPorts(kPatchClient);
    server.addClient(kPatchClient, {"in_11", "in_12"}, {});
    restoreJackPatch(server, kPatchClient, patch);
    EXPECT_TRUE(server.linked("metro:a", "TormalinII_Live:in_11"));
    EXPECT_TRUE(server.linked("metro:b", "TormalinII_Live:in_12"));
}

TEST_F(JackPatchTest, ServerThatDoesNotAnswer) {
    jack.answers = false;
    // When the server does not answer, capture returns an empty patch.
    EXPECT_TRUE(captureJackPatch(jack, kPatchClient).empty());
    jack.answers = true;
    const JackPatch patch = captureJackPatch(jack, kPatchClient);
    reopenStream(2);
    jack.answers = false;
    jack.calls.clear();
    const JackPatchRestore restore = restoreJackPatch(jack, kPatchClient, patch);
    EXPECT_EQ(restore.connected, 0);
    // With the server silent, all eight captured connections fail, and the only call made is the
    // attempt to open the connection.
    EXPECT_EQ(restore.failed, 8);
    EXPECT_EQ(jack.calls, std::vector<std::string>{"open"});
}

}  // namespace
}  // namespace tmn::test
