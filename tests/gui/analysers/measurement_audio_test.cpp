#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "gui/models/frequency_response_measurement.h"
#include "gui/models/impulse_response_render.h"
#include "gui/models/scope_measurement.h"
#include "gui/models/thd_measurement.h"
#include "tests/support/headless_engine.h"
#include "tests/support/test_modules.h"

namespace tmn {
namespace {

using Clock = std::chrono::steady_clock;

// Blocks the audio thread must finish while a measurement holds the lock.
constexpr long kBlocksDuringMeasurement = 20;

// Feeds the engine blocks of 0.5 through processInterleaved and tracks what came out while the audio was skipped.
class MeasuredAudioThread {
public:
    explicit MeasuredAudioThread(qwxGenericNative& engine) : engine(engine), thread([this] { run(); }) {}
    ~MeasuredAudioThread() {
        stop = true;
        thread.join();
    }

    std::atomic<long> blocks{0};                // blocks finished
    std::atomic<float> loudestDuringRun{0.0f};  // largest |output| of blocks run wholly with the audio skipped
    std::atomic<float> lastBlockPeak{0.0f};     // largest |output| of the last block

private:
    void run() {
        float samples[2 * 64];
        while (!stop) {
            std::fill(std::begin(samples), std::end(samples), 0.5f);
            const bool skippedBefore = engine.getSkipCount() > 0;
            engine.processInterleaved(samples, 64, 2);
            const bool during = skippedBefore && engine.getSkipCount() > 0;
            float peak = 0.0f;
            for (float s : samples) peak = std::max(peak, std::fabs(s));
            if (during) loudestDuringRun = std::max(loudestDuringRun.load(), peak);
            lastBlockPeak = peak;
            ++blocks;
        }
    }

    qwxGenericNative& engine;
    std::atomic<bool> stop{false};
    std::thread thread;  // started last
};

// How long a wait on the audio thread lasts at most: long enough for a busy machine, so that only a hung run ends it.
constexpr auto kAudioWaitDeadline = std::chrono::seconds(60);

// A pass-through whose first block of each measurement waits until the audio thread has finished more blocks, while
// the measurement holds the engine lock; gives up after kAudioWaitDeadline.
class AudioWaitingModule : public test::RecordingModule {
public:
    AudioWaitingModule(tmn::ModuleHost* engine, MeasuredAudioThread*& audio)
        : RecordingModule(engine, 2), audio(audio) {}
    std::atomic<bool> armed{false};     // the next call waits
    std::atomic<bool> audioRan{false};  // the audio thread finished its blocks during the wait

protected:
    void transform(float**, int, int) noexcept override {
        if (!armed.exchange(false)) return;
        const long start = audio->blocks;
        const auto end = Clock::now() + kAudioWaitDeadline;
        while (audio->blocks < start + kBlocksDuringMeasurement && Clock::now() < end) std::this_thread::yield();
        audioRan = audio->blocks >= start + kBlocksDuringMeasurement;
    }

private:
    MeasuredAudioThread*& audio;  // the thread the wait watches
};

bool waitFor(const std::function<bool()>& condition) {
    const auto end = Clock::now() + kAudioWaitDeadline;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(MeasurementAudio, AudioRunsSilentlyThroughEveryMeasurementAndFadesBackIn) {
    struct AudioCase {
        std::string name;
        std::function<void(qwxModuleCore&)> measure;
    };
    const AudioCase cases[] = {
        {"scope", [](qwxModuleCore& m) { measureScope(m, ScopeSettings{}); }},
        {"thd", [](qwxModuleCore& m) { measureThd(m, ThdSettings{}); }},
        {"frequency", [](qwxModuleCore& m) { measureFrequencyResponse(m, ResponseView::frequency); }},
        {"impulse render", [](qwxModuleCore& m) { renderImpulseResponse(m); }},
        {"empty scope", [](qwxModuleCore& m) { measureScope(m, {.frequency = 0.0f, .levelDb = 0.0f, .periods = 1}); }},
    };
    test::HeadlessEngine engine;
    MeasuredAudioThread* audio = nullptr;
    AudioWaitingModule module(&engine, audio);
    MeasuredAudioThread thread(engine);
    audio = &thread;
    for (const AudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitFor([&] { return thread.lastBlockPeak > 0.4f; })) << "the output fades in";
        const int skipBefore = engine.getSkipCount();
        thread.loudestDuringRun = 0.0f;
        module.audioRan = false;
        module.armed = true;
        c.measure(module);
        EXPECT_EQ(engine.getSkipCount(), skipBefore);
        if (module.armed.exchange(false)) continue;  // a run without OnProcess calls
        EXPECT_TRUE(module.audioRan) << "the audio thread waited for the measurement";
        EXPECT_EQ(thread.loudestDuringRun, 0.0f);
    }
    EXPECT_TRUE(waitFor([&] { return thread.lastBlockPeak > 0.4f; })) << "the output fades back in";
}

}  // namespace
}  // namespace tmn
