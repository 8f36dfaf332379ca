/*
 * Runs LiveAudio and the fingerprint against the real PortAudio library instead of the fixture's
 * fake. The first test builds the configuration text by hand, from the version text, the JACK host
 * API's name and the listed device names, and checks that it hashes like audioConfigurationText.
 * The second writes an ALSA null PCM into a scratch home, finds it in PortAudio's list and stores
 * preferences that match it. It then prepares, starts and stops a stream on that device with no
 * dialog.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "live/core/audio_device_values.h"
#include "live/core/audio_fingerprint.h"
#include "live/core/jack_client_system.h"
#include "live/core/live_audio.h"
#include "live/core/port_audio_system.h"
#include "live/core/preferences.h"
#include "tests/live/core/live_audio_fixture.h"
#include "tests/support/scratch_home.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

namespace {

// An ALSA null PCM under a name PortAudio lists.
constexpr const char* kRealNullPcmConfig =
    "pcm.tmn_null {\n"
    "    type null\n"
    "    hint { show on description \"TormalinII null device\" }\n"
    "}\n";

// Every device name counts but those of JACK's clients, of which only the server's own "system" does.
TEST(LiveAudioRealPortAudio, FingerprintCoversTheVersionAndTheSoundDevices) {
    PortAudioSystem audio;
    ASSERT_EQ(audio.initialize(), paNoError);
    // Negative when the JACK host API is absent; then no device's hostApi equals it, and every
    // listed device counts.
    const PaHostApiIndex jack = Pa_HostApiTypeIdToHostApiIndex(paJACK);
    std::string text = Pa_GetVersionText();
    if (jack >= 0) text += Pa_GetHostApiInfo(jack)->name;
    // Devices of other host APIs always count, while JACK's count only under the name "system", so
    // JACK clients that come and go leave the fingerprint unchanged.
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i)
        if (const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            info && (info->hostApi != jack || info->name == std::string("system")))
            text += info->name;
    EXPECT_EQ(fingerprintOf(audioConfigurationText(audio)), fingerprintOf(text));
    if (Pa_GetDeviceCount() == 0) {
        EXPECT_EQ(fingerprintOf(audioConfigurationText(audio)), fingerprintOf(Pa_GetVersionText()));
    }
    audio.terminate();
}

TEST(LiveAudioRealPortAudio, StreamRunsOnAnAlsaNullDevice) {
    ScratchHome home;
    // The temporary stream is flushed and closed at the end of this statement, before initialize()
    // lists the devices.
    std::ofstream(home.path() + "/.asoundrc") << kRealNullPcmConfig;
    PortAudioSystem audio;
    ASSERT_EQ(audio.initialize(), paNoError);
    int nullDevice = -1;
    // The last device named tmn_null wins; nullDevice stays -1 when none is listed.
    for (PaDeviceIndex i = 0; i < audio.deviceCount(); ++i)
        if (const PaDeviceInfo* info = audio.deviceInfo(i); info && std::string(info->name) == "tmn_null")
            nullDevice = i;
    // The fingerprint is taken while PortAudio is initialized, and PortAudio is terminated before
    // LiveAudio takes the same object.
    const std::string fingerprint = fingerprintOf(audioConfigurationText(audio));
    audio.terminate();
    ASSERT_GE(nullDevice, 0) << "tmn_null not listed";

    TestEngine engine;
    qwxPref preferences;
    // The stored fingerprint, host API type 8 (paALSA) and both device indices and names all match
    // what is listed, so prepare() has no reason to force the dialog.
    preferences.setString("audio configuration md5", fingerprint);
    preferences.setInt("audio tech", 8);
    preferences.setInt("audio device in", nullDevice);
    preferences.setInt("audio device out", nullDevice);
    preferences.setString("audio device in name", "tmn_null");
    preferences.setString("audio device out name", "tmn_null");
    preferences.setInt("audio processing chunk", 256);
    ScriptedAudioDevicesDialog dialog;
    RecordingSplashSink splash;
    ScriptedMessagePresenter messages;
    JackClientSystem jack;
    LiveAudio live(audio, jack, &engine, preferences, dialog, splash);
    ASSERT_TRUE(live.prepare());
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_TRUE(live.start());
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_TRUE(live.stop());
    EXPECT_TRUE(live.unprepare());
}

}  // namespace

}  // namespace tmn::test
