#include "live/live_audio_controller.h"

#include <wx/app.h>

#include "live/audio_devices_dialog.h"
#include "live/core/jack_client_system.h"
#include "live/core/live_audio.h"
#include "live/core/port_audio_system.h"
#include "live/current_splash_lines.h"

namespace tmn {

namespace {

// Shows Audiodevices over the top window, 300 pixels wide, and destroys it after the modal loop.
class AudiodevicesRunner : public AudioDevicesDialogRunner {
public:
    explicit AudiodevicesRunner(AudioSystem& system) : system(system) {}
    void run(AudioDeviceChoice& choice) override {
        auto* dialog = new Audiodevices();
        dialog->setAudioSystem(&system);
        dialog->Create(wxTheApp->GetTopWindow(), "Audio devices", wxSize(300, -1));
        dialog->setValues(&choice.audioTech, &choice.sampleRate, choice.deviceNote, &choice.deviceIn,
                          &choice.deviceOut);
        dialog->ShowModal();
        dialog->Destroy();
    }

private:
    AudioSystem& system;  // the lists' source
};

class PortAudioController : public AudioController {
public:
    PortAudioController(qwxGenericNative& engine, qwxPref& preferences)
        : runner(system), audio(system, jack, &engine, preferences, runner, splash) {}
    bool prepare() override { return audio.prepare(); }
    bool start() override { return audio.start(); }
    bool stop() override { return audio.stop(); }
    bool unprepare() override { return audio.unprepare(); }
    bool showDevicesDialog() override { return audio.showDevicesDialog(); }

private:
    PortAudioSystem system;     // the installed PortAudio
    JackClientSystem jack;      // the installed JACK client library
    CurrentSplashLines splash;  // the start-up splash
    AudiodevicesRunner runner;  // the dialog
    LiveAudio audio;            // the stream logic
};

}  // namespace

std::unique_ptr<AudioController> makePortAudioController(qwxGenericNative& engine, qwxPref& preferences) {
    return std::make_unique<PortAudioController>(engine, preferences);
}

}  // namespace tmn
