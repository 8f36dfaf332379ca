#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "live/core/audio_devices_seams.h"
#include "live/core/audio_fingerprint.h"
#include "live/core/live_audio.h"
#include "live/core/preferences.h"
#include "tests/support/fake_audio_system.h"
#include "tests/support/fake_jack_system.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

// The audio device dialog as a script: records the choice it was shown and applies the picks.
class ScriptedAudioDevicesDialog : public AudioDevicesDialogRunner {
public:
    void run(AudioDeviceChoice& choice) override {
        shown.push_back(choice);
        if (pick) pick(choice);
    }
    std::vector<AudioDeviceChoice> shown;          // the choice as each dialog opened
    std::function<void(AudioDeviceChoice&)> pick;  // the user's picks
};

// A splash that keeps its lines.
class RecordingSplashSink : public SplashLineSink {
public:
    bool isOpen() override { return open; }
    void addLine(const std::string& text) override { lines.push_back(text); }
    void replaceLastLine(const std::string& text) override { lines.back() = text; }
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
    bool open = false;
    std::vector<std::string> lines;
    std::vector<int> pauses;
};

// LiveAudio on the fake audio layer with a scratch preferences file, a scripted dialog and message boxes, and the
// log captured.
class LiveAudioFixture : public ::testing::Test {
protected:
    LiveAudioFixture();
    ~LiveAudioFixture() override;

    // ALSA (index 0, devices 0 and 1) and JACK (index 1, device 2).
    void addAlsaAndJack();
    // The fingerprint of the fake's present devices.
    std::string currentFingerprint();
    // Stores the current fingerprint and the given devices with their names, so that preparation opens no dialog.
    void storeKnownConfiguration(int tech, int deviceIn = -1, int deviceOut = -1);
    LiveAudio& audio();
    std::vector<std::string> errorTexts() const;
    std::vector<std::string> messageTexts() const;
    bool preferencesFileExists() const { return std::filesystem::exists(preferencesPath); }

    FakeAudioSystem fake;
    FakeJackSystem jack;
    TestEngine engine;
    std::filesystem::path folder;
    std::string preferencesPath;
    qwxPref preferences;
    ScriptedAudioDevicesDialog dialog;
    RecordingSplashSink splash;
    ScriptedMessagePresenter messages;
    LogCapture log;

private:
    std::unique_ptr<LiveAudio> liveAudio;
};

}  // namespace tmn::test
