/*
 * Checks audioConfigurationText and its fingerprint against a fake PortAudio layer with ALSA and
 * JACK host APIs. The text is built from PortAudio's version string, JACK's host name and the
 * device names. The tests check that adding JACK clients, in any order, leaves the fingerprint
 * unchanged. They also check that each change to the sound devices or the version gives a
 * fingerprint different from the others.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "live/core/audio_fingerprint.h"
#include "tests/support/fake_audio_system.h"

// The audio configuration fingerprint covers the sound devices: JACK's presence and its server's "system" device
// count, the clients that come and go on the server do not.
namespace tmn::test {
namespace {

// ALSA (a card and "default") and JACK ("system"), with the JACK clients named, in that order, after system.
FakeAudioSystem fingerprintDevices(const std::vector<std::string>& jackClients) {
    // Devices 0 and 1 belong to host API 0 (ALSA), "system" belongs to host API 1 (JACK), and each
    // client is appended after "system" under JACK.
    FakeAudioSystem audio;
    audio.hostApis = {{paALSA, "ALSA", 0, 1}, {paJACK, "JACK Audio Connection Kit", 2, 2}};
    audio.devices = {{.name = "HDA Intel: ALC (hw:0,0)", .hostApi = 0},
                     {.name = "default", .hostApi = 0},
                     {.name = "system", .hostApi = 1}};
    for (const std::string& client : jackClients) audio.devices.push_back({.name = client, .hostApi = 1});
    return audio;
}

// Takes the fake by value so callers can pass a temporary or an edited copy.
std::string fingerprintOfDevices(FakeAudioSystem audio) { return fingerprintOf(audioConfigurationText(audio)); }

TEST(AudioFingerprint, TextIsTheVersionJackAndTheSoundDevices) {
    FakeAudioSystem audio = fingerprintDevices({"metro"});
    // The parts are joined without separators. The "metro" client is left out while "system"
    // stays.
    EXPECT_EQ(audioConfigurationText(audio),
              audio.versionString + "JACK Audio Connection KitHDA Intel: ALC (hw:0,0)defaultsystem");
    // Dropping the JACK host API and every device after the two ALSA ones gives the configuration
    // without JACK.
    audio.hostApis.pop_back();
    audio.devices.resize(2);
    EXPECT_EQ(audioConfigurationText(audio), audio.versionString + "HDA Intel: ALC (hw:0,0)default")
        << "without JACK, as before";
}

TEST(AudioFingerprint, JackClientsThatComeAndGoLeaveItAlone) {
    const std::string alone = fingerprintOfDevices(fingerprintDevices({}));
    for (const std::vector<std::string>& clients : std::vector<std::vector<std::string>>{
             {"metro"}, {"TormalinII_Live"}, {"metro", "TormalinII_Live"}, {"TormalinII_Live", "recorder", "metro"}})
        EXPECT_EQ(fingerprintOfDevices(fingerprintDevices(clients)), alone) << clients.front();
    FakeAudioSystem clientBeforeSystem = fingerprintDevices({});
    // A client placed before "system" in the device list is still ignored, so position does not
    // decide what counts as a client.
    clientBeforeSystem.devices.insert(clientBeforeSystem.devices.begin() + 2, {.name = "metro", .hostApi = 1});
    EXPECT_EQ(fingerprintOfDevices(clientBeforeSystem), alone);
}

TEST(AudioFingerprint, SoundDevicesChangeIt) {
    struct FingerprintChangeCase {
        const char* name;
        void (*change)(FakeAudioSystem&);
    };
    const FingerprintChangeCase cases[] = {
        {"an ALSA device added",
         [](FakeAudioSystem& audio) {
             // The new ALSA device goes between "default" and "system".
             audio.devices.insert(audio.devices.begin() + 2, {.name = "USB Audio (hw:1,0)", .hostApi = 0});
         }},
        {"an ALSA device removed", [](FakeAudioSystem& audio) { audio.devices.erase(audio.devices.begin()); }},
        {"an ALSA device renamed", [](FakeAudioSystem& audio) { audio.devices[0].name = "HDA Intel: ALC (hw:0,1)"; }},
        {"no system device on the server",
         [](FakeAudioSystem& audio) { audio.devices.erase(audio.devices.begin() + 2); }},
        {"no JACK server",
         [](FakeAudioSystem& audio) {
             audio.hostApis.pop_back();
             audio.devices.resize(2);
         }},
        {"PortAudio's version", [](FakeAudioSystem& audio) { audio.versionString += "1"; }},
    };
    // The baseline is seeded here, so each change must differ from it and from every earlier case
    // for insert to report a new value.
    std::set<std::string> seen = {fingerprintOfDevices(fingerprintDevices({"metro"}))};
    for (const FingerprintChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudioSystem audio = fingerprintDevices({"metro"});
        c.change(audio);
        EXPECT_TRUE(seen.insert(fingerprintOfDevices(audio)).second) << "no other list gives the same fingerprint";
    }
}

}  // namespace
}  // namespace tmn::test
