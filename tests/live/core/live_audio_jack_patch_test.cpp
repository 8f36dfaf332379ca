#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "live/core/audio_fingerprint.h"
#include "live/core/jack_client_system.h"
#include "live/core/live_audio.h"
#include "live/core/port_audio_system.h"
#include "live/core/preferences.h"
#include "tests/live/core/jack_session.h"
#include "tests/live/core/live_audio_fixture.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/test_engine.h"

// The program's JACK ports keep their connections through the audio device dialog: a client wired to the program's
// first input and first output (jack_iodelay) is still wired to them after Done, twice, with the dialog's rate kept
// (the stream plays on) and changed (JACK refuses another rate, then the server's rate opens new ports), on a private
// JACK server (dummy backend).
namespace tmn::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPatchRate = 44100;

// The peers of the program's ports of one direction ("in_" or "out_"), port by port in the server's listing.
std::vector<std::vector<std::string>> programPatch(const JackConnectionList& connections, const std::string& client,
                                                   const std::string& kind) {
    std::vector<std::vector<std::string>> patch;
    for (const auto& [port, peers] : connections)
        if (port.rfind(client + ":" + kind, 0) == 0) patch.push_back(peers);
    return patch;
}

TEST(LiveAudioJackPatch, ConnectionsSurviveTheDevicesDialog) {
    if (!jackToolsInstalled("jack_iodelay jack_connect jack_lsp jack_wait"))
        GTEST_SKIP() << "JACK's server and example clients are not installed";
    struct JackPatchDialogCase {
        const char* name;
        int firstRate;   // the rate picked at the first Done
        int secondRate;  // at the second
    };
    for (const JackPatchDialogCase c : {JackPatchDialogCase{"rate kept", kPatchRate, kPatchRate},
                                        JackPatchDialogCase{"rate changed", 48000, kPatchRate}}) {
        SCOPED_TRACE(c.name);
        const PrivateJackServer server("tmn_patch_" + std::to_string(::getpid()), kPatchRate, 256);
        ASSERT_TRUE(server.ready());
        PortAudioSystem system;
        qwxPref preferences;
        ASSERT_EQ(system.initialize(), paNoError);
        preferences.setString("audio configuration md5", fingerprintOf(audioConfigurationText(system)));
        system.terminate();
        preferences.setInt("audio tech", paJACK);
        TestEngine engine;
        ScriptedAudioDevicesDialog dialog;
        RecordingSplashSink splash;
        ScriptedMessagePresenter messages;
        JackClientSystem jack;
        LiveAudio audio(system, jack, &engine, preferences, dialog, splash);
        ASSERT_TRUE(audio.prepare());
        ASSERT_TRUE(audio.start());
        const std::string client = "TormalinII_Live";

        const Child delay({"jack_iodelay"});
        ASSERT_TRUE(delay.started());
        ASSERT_TRUE(retryCommand("jack_connect " + client + ":out_0 jack_delay:in", 30s));
        ASSERT_TRUE(retryCommand("jack_connect jack_delay:out " + client + ":in_0", 30s));
        const JackConnectionList before = jackConnections();
        std::printf("%s, before the dialog:\n%s", c.name, jackConnectionText(before).c_str());
        const auto inputs = programPatch(before, client, "in_");
        const auto outputs = programPatch(before, client, "out_");
        ASSERT_EQ(inputs, (std::vector<std::vector<std::string>>{{"system:capture_1", "jack_delay:out"},
                                                                 {"system:capture_2"}}));
        ASSERT_EQ(outputs, (std::vector<std::vector<std::string>>{{"system:playback_1", "jack_delay:in"},
                                                                  {"system:playback_2"}}));

        for (const int rate : {c.firstRate, c.secondRate}) {
            SCOPED_TRACE(rate);
            dialog.pick = [rate](AudioDeviceChoice& choice) { choice.sampleRate = rate; };
            ASSERT_TRUE(audio.showDevicesDialog());
            const JackConnectionList after = jackConnections();
            std::printf("%s, after Done at %d Hz:\n%s", c.name, rate, jackConnectionText(after).c_str());
            // JACK runs every client at the server's rate: PortAudio refuses another, and the stream stays closed.
            if (rate != kPatchRate) {
                EXPECT_FALSE(audio.streamOpen());
                EXPECT_TRUE(programPatch(after, client, "in_").empty());
                continue;
            }
            EXPECT_EQ(programPatch(after, client, "in_"), inputs);
            EXPECT_EQ(programPatch(after, client, "out_"), outputs);
        }
        EXPECT_EQ(messages.shown.size(), c.firstRate == kPatchRate ? 0u : 1u);
        audio.unprepare();
    }
}

}  // namespace
}  // namespace tmn::test
