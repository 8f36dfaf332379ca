/*
 * Fixture plumbing for LiveAudio tests. Each fixture gets its own temporary folder for the
 * preferences file. LiveAudio is built lazily on the fake audio and JACK layers. The fixture can
 * store a known configuration so preparation opens no dialog, and it can collect the errors logged
 * and the messages shown.
 */
#include "tests/live/core/live_audio_fixture.h"

#include <unistd.h>

#include "live/core/audio_device_values.h"

namespace tmn::test {

namespace fs = std::filesystem;

LiveAudioFixture::LiveAudioFixture() {
    static int serial = 0;
    folder =
        fs::temp_directory_path() / ("tmn_live_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(folder);
    preferencesPath = (folder / "preferences.dat").string();
    preferences.setPath(preferencesPath);
}

LiveAudioFixture::~LiveAudioFixture() {
    // LiveAudio is destroyed before the folder that holds its preferences file is removed.
    liveAudio.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder, ignored);
}

void LiveAudioFixture::addAlsaAndJack() {
    fake.hostApis = {{paALSA, "ALSA", 0, 1}, {paJACK, "JACK Audio Connection Kit", 2, 2}};
    fake.devices = {{.name = "HDA Intel: ALC (hw:0,0)", .hostApi = 0},
                    {.name = "default", .hostApi = 0},
                    {.name = "system", .hostApi = 1}};
}

std::string LiveAudioFixture::currentFingerprint() {
    // The fingerprint is taken from a copy, so any calls it makes land on the copy rather than on
    // fake.
    FakeAudioSystem unrecorded = fake;
    return fingerprintOf(audioConfigurationText(unrecorded));
}

void LiveAudioFixture::storeKnownConfiguration(int tech, int deviceIn, int deviceOut) {
    preferences.setString("audio configuration md5", currentFingerprint());
    preferences.setInt("audio tech", tech);
    preferences.setInt("audio device in", deviceIn);
    preferences.setInt("audio device out", deviceOut);
    const auto nameOf = [this](int value) {
        const int index = deviceIndexOf(value);
        // Example: the default device value, or index 3 when there are three devices, stores an
        // empty name.
        return value == kDefaultDeviceValue || index >= static_cast<int>(fake.devices.size())
                   ? std::string()
                   : fake.devices[index].name;
    };
    preferences.setString("audio device in name", nameOf(deviceIn));
    preferences.setString("audio device out name", nameOf(deviceOut));
}

LiveAudio& LiveAudioFixture::audio() {
    // Created on first use, so a test can set up fake, jack and preferences before LiveAudio reads
    // them.
    if (!liveAudio) liveAudio = std::make_unique<LiveAudio>(fake, jack, &engine, preferences, dialog, splash);
    return *liveAudio;
}

std::vector<std::string> LiveAudioFixture::errorTexts() const {
    std::vector<std::string> texts;
    for (const auto& row : log.rows())
        if (row.level == LogLevel::Error) texts.push_back(row.text);
    return texts;
}

std::vector<std::string> LiveAudioFixture::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : messages.shown) texts.push_back(shown.text);
    return texts;
}

}  // namespace tmn::test
