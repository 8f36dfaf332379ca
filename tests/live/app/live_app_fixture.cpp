/*
 * Supplies the live app test fixture and its recording controllers. Each recording controller
 * appends the name of every call to a shared list and answers true, so tests can compare the exact
 * order of audio and MIDI calls. The fixture gives each test a fresh program folder, a splash
 * clock held at a value the test sets, and no preferences file. It starts and ends live sessions
 * on these, so SetUp must run before any session is started and TearDown closes any session still
 * open.
 */
#include "tests/live/app/live_app_fixture.h"

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>

#include "engine/setup/process_folders.h"
#include "live/live_midi_controller.h"
#include "live/main_frame.h"
#include "live/splash.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

namespace {

// Shared by heldClock and setClockMs, so the splash sees only the time the test sets.
long long clockNowMs = 0;

std::chrono::milliseconds heldClock() { return std::chrono::milliseconds(clockNowMs); }

class RecordingAudioController : public AudioController {
public:
    explicit RecordingAudioController(std::shared_ptr<ControllerCalls> calls) : calls(std::move(calls)) {}
    bool prepare() override { return record("audio prepare"); }
    bool start() override { return record("audio start"); }
    bool stop() override { return record("audio stop"); }
    bool unprepare() override { return record("audio unprepare"); }
    bool showDevicesDialog() override { return record("audio devices"); }

private:
    bool record(const char* call) {
        calls->push_back(call);
        return true;
    }
    std::shared_ptr<ControllerCalls> calls;
};

class RecordingMidiController : public MidiController {
public:
    explicit RecordingMidiController(std::shared_ptr<ControllerCalls> calls) : calls(std::move(calls)) {}
    bool prepare() override { return record("midi prepare"); }
    bool start() override { return record("midi start"); }
    bool stop() override { return record("midi stop"); }
    bool unprepare() override { return record("midi unprepare"); }
    bool showDevicesDialog() override { return record("midi devices"); }
    bool poll() override { return record("midi poll"); }

private:
    bool record(const char* call) {
        calls->push_back(call);
        return true;
    }
    std::shared_ptr<ControllerCalls> calls;
};

}  // namespace

std::unique_ptr<AudioController> recordingAudioController(std::shared_ptr<ControllerCalls> calls) {
    return std::make_unique<RecordingAudioController>(std::move(calls));
}

std::unique_ptr<MidiController> recordingMidiController(std::shared_ptr<ControllerCalls> calls) {
    return std::make_unique<RecordingMidiController>(std::move(calls));
}

void LiveAppTest::setClockMs(long long ms) { clockNowMs = ms; }

// The folder name joins the process ID and the test name, so concurrent runs and separate tests
// never share a folder. remove_all clears what an earlier run left behind.
void LiveAppTest::SetUp() {
    programFolder =
        std::filesystem::temp_directory_path() / ("tmn_live_program_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(programFolder);
    std::filesystem::create_directories(programFolder);
    setClockMs(0);
    // From here on the splash reads the held clock instead of real time.
    setSplashClock(heldClock);
    std::filesystem::remove(preferencesPath());
}

void LiveAppTest::TearDown() {
    // Closes any session a test left open before the folder it uses is removed.
    if (session) closeAndFinish();
    // Gives the splash back a null clock.
    setSplashClock(nullptr);
    std::filesystem::remove(preferencesPath());
    std::filesystem::remove_all(programFolder);
}

std::string LiveAppTest::preferencesPath() const { return ::dataFolder() + "/preferences.dat"; }

void LiveAppTest::startSession(const std::string& folder) {
    // An empty folder means the fixture's own program folder.
    session = std::make_unique<LiveSession>(folder.empty() ? programFolder.string() : folder);
    session->start(recordingAudioController(calls), recordingMidiController(calls));
    pumpUntilIdle();
}

ScriptedMidiSystem* LiveAppTest::startScriptedMidiSession(MidiScript script, std::unique_ptr<AudioController> audio) {
    auto owned = std::make_unique<ScriptedMidiSystem>(std::move(script));
    // Kept before ownership moves into the MIDI controller, which then owns the layer.
    ScriptedMidiSystem* layer = owned.get();
    session = std::make_unique<LiveSession>(programFolder.string());
    // Both factories capture locals by reference, so they are valid only while start runs. A null
    // audio controller falls back to a recording one.
    session->start([this, &audio](qwxGenericNative&,
                                  qwxPref&) { return audio ? std::move(audio) : recordingAudioController(calls); },
                   [&owned](qwxGenericNative& engine, qwxPref& preferences) {
                       return makeMidiController(std::move(owned), engine, preferences);
                   });
    // Made the top window so dialogs the controllers show have the frame as parent.
    wxTheApp->SetTopWindow(session->frame());
    pumpUntilIdle();
    return layer;
}

void LiveAppTest::closeAndFinish() {
    if (mainFrame* frame = session->frame()) {
        // Close(true) forces the close. The pump lets the frame be deleted before finish runs.
        frame->Close(true);
        pumpUntilIdle();
    }
    session->finish();
    session.reset();
    pumpUntilIdle();
}

}  // namespace tmn::test
