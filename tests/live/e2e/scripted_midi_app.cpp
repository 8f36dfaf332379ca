// TormalinII_Live_scriptedmidi: the live host for the end-to-end tests, with the scripted MIDI layer in place of
// PortMidi. The script comes from the file named by TMN_MIDI_SCRIPT (format in live/core/scripted_midi_system.h).
// When TMN_MIDI_TRACE names a file, every open, every poll (with the milliseconds since the open) and every event read
// (time stamp and the three bytes in hexadecimal) is appended to it as one line, so a test can tell what arrived.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "live/core/port_time.h"
#include "live/core/scripted_midi_system.h"
#include "live/live_application.h"
#include "live/live_midi_controller.h"

namespace {

// The scripted layer, with the trace lines written as the calls happen. GUI thread.
class TracedMidiSystem : public tmn::MidiSystem {
public:
    TracedMidiSystem(tmn::MidiScript script, const char* tracePath)
        : layer(std::move(script)), trace(tracePath ? std::fopen(tracePath, "w") : nullptr) {}
    ~TracedMidiSystem() override {
        if (trace) std::fclose(trace);
    }
    TracedMidiSystem(const TracedMidiSystem&) = delete;
    TracedMidiSystem& operator=(const TracedMidiSystem&) = delete;

    PmError initialize() override { return layer.initialize(); }
    PmError terminate() override { return layer.terminate(); }
    int countDevices() override { return layer.countDevices(); }
    const PmDeviceInfo* deviceInfo(PmDeviceID device) override { return layer.deviceInfo(device); }
    PmDeviceID defaultInputDeviceId() override { return layer.defaultInputDeviceId(); }
    PmError openInput(PortMidiStream** stream, PmDeviceID device, void* driverInfo, int32_t bufferSize,
                      PmTimeProcPtr timeProc, void* timeInfo) override {
        const PmError error = layer.openInput(stream, device, driverInfo, bufferSize, timeProc, timeInfo);
        openedAt = std::chrono::steady_clock::now();
        line("open %d %d\n", static_cast<int>(device), static_cast<int>(error));
        return error;
    }
    PmError setFilter(PortMidiStream* stream, int32_t filters) override { return layer.setFilter(stream, filters); }
    PmError poll(PortMidiStream* stream) override {
        const auto sinceOpen =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - openedAt);
        line("poll %lld\n", static_cast<long long>(sinceOpen.count()));
        return layer.poll(stream);
    }
    int read(PortMidiStream* stream, PmEvent* buffer, int32_t length) override {
        const int count = layer.read(stream, buffer, length);
        for (int k = 0; k < count; ++k) {
            const PmMessage message = buffer[k].message;
            line("read %ld %02x %02x %02x\n", static_cast<long>(buffer[k].timestamp),
                 static_cast<unsigned>(Pm_MessageStatus(message)), static_cast<unsigned>(Pm_MessageData1(message)),
                 static_cast<unsigned>(Pm_MessageData2(message)));
        }
        return count;
    }
    PmError close(PortMidiStream* stream) override { return layer.close(stream); }
    // The stream's time stamps come from PortTime, as in the product, so its clock starts as the product's layer starts
    // it: unstarted, it counts milliseconds since 1970 and wraps into negative stamps on some days.
    PtError timeStart(int resolution, PtCallback* callback, void* userData) override {
        if (!Pt_Started()) Pt_Start(resolution, nullptr, nullptr);
        return layer.timeStart(resolution, callback, userData);
    }
    PtTimestamp time() override { return layer.time(); }

private:
    template <typename... Values>
    void line(const char* format, Values... values) {
        if (!trace) return;
        std::fprintf(trace, format, values...);
        std::fflush(trace);
    }

    tmn::ScriptedMidiSystem layer;                     // the scripted devices and events
    std::FILE* trace;                                  // the trace file, null without one
    std::chrono::steady_clock::time_point openedAt{};  // the latest open
};

}  // namespace

class ScriptedMidiApp : public LiveApplication {
protected:
    // The scripted layer over the script named by TMN_MIDI_SCRIPT; none (and a line on stderr) without a readable one.
    LiveSession::MidiControllerFactory midiControllerFactory() override {
        const char* scriptPath = std::getenv("TMN_MIDI_SCRIPT");
        std::string error;
        if (!scriptPath || !tmn::readMidiScript(scriptPath, script, error)) {
            std::fprintf(stderr, "TormalinII_Live_scriptedmidi: no MIDI script: %s\n",
                         scriptPath ? error.c_str() : "TMN_MIDI_SCRIPT is not set");
            return {};
        }
        return [this, tracePath = std::getenv("TMN_MIDI_TRACE")](qwxGenericNative& engine, qwxPref& preferences) {
            return tmn::makeMidiController(std::make_unique<TracedMidiSystem>(std::move(script), tracePath), engine,
                                           preferences);
        };
    }

private:
    tmn::MidiScript script;  // read at start-up, moved into the MIDI layer when the session makes it
};

wxIMPLEMENT_APP(ScriptedMidiApp);
