// One MIDI poll that drains 100 queued events (note-ons and controllers) from the scripted layer into an engine whose
// chain holds amp_01, in microseconds; beside it, for scale, amp_01's stereo block of 256 frames at 48 kHz through the
// same kind of engine.

#include <benchmark/benchmark.h>

#include "bench/modules/module_bench_engine.h"
#include "live/core/live_midi.h"
#include "live/core/preferences.h"
#include "live/core/scripted_midi_system.h"

namespace {

constexpr int kLiveMidiBenchEvents = 100;

class IdlePollTimer : public tmn::MidiPollTimer {
public:
    bool start(int milliseconds, bool oneShot) override {
        interval_ = milliseconds;
        oneShot_ = oneShot;
        return true;
    }
    void stop() override {}
    int interval() const override { return interval_; }
    bool isOneShot() const override { return oneShot_; }

private:
    int interval_ = 0;      // the last start's interval
    bool oneShot_ = false;  // the last start's kind
};

class IdlePollTimers : public tmn::MidiPollTimerFactory {
public:
    std::unique_ptr<tmn::MidiPollTimer> create(std::function<void()>) override {
        return std::make_unique<IdlePollTimer>();
    }
};

class NoMidiDialog : public tmn::MidiDevicesDialogRunner {
public:
    void run(int&) override {}
};

class NoSplash : public tmn::SplashLineSink {
public:
    bool isOpen() override { return false; }
    void addLine(const std::string&) override {}
    void replaceLastLine(const std::string&) override {}
    void pause(int) override {}
};

void BM_LiveMidiPollOf100Events(benchmark::State& state) {
    tmn::bench::ModuleBenchEngine engine("amp_01", true);
    tmn::ScriptedMidiSystem system(tmn::MidiScript{{{"Pedal board", "ALSA", true, false}}, {}, 0, pmNoError});
    system.setNow(0);
    qwxPref preferences;
    IdlePollTimers timers;
    NoMidiDialog dialog;
    NoSplash splash;
    tmn::LiveMidi midi(system, &engine, preferences, timers, dialog, splash);
    midi.prepare();
    midi.start();
    for (auto _ : state) {
        state.PauseTiming();
        system.clearLog();
        for (int i = 0; i < kLiveMidiBenchEvents; ++i) {
            const int status = i % 2 == 0 ? 0x90 : 0xB0;
            system.addEvent({0, Pm_Message(status, 16 + i % 64, i % 128)});
        }
        state.ResumeTiming();
        midi.poll();
    }
    midi.stop();
}
BENCHMARK(BM_LiveMidiPollOf100Events)->Unit(benchmark::kMicrosecond);

void BM_LiveMidiReferenceAmp01StereoBlock(benchmark::State& state) { tmn::bench::runModuleBench(state, "amp_01"); }
BENCHMARK(BM_LiveMidiReferenceAmp01StereoBlock)->Args({256, 2})->Unit(benchmark::kMicrosecond);

}  // namespace
