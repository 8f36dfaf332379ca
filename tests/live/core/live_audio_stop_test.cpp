#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "live/core/audio_callback_gate.h"
#include "live/core/audio_callback_meter.h"
#include "tests/live/core/live_audio_fixture.h"

// Stopping the stream never waits on a host API that no longer runs it, and the engine is taken from the callback
// before the stream stops.
namespace tmn::test {

namespace {

using namespace std::chrono_literals;

class LiveAudioStop : public LiveAudioFixture {
protected:
    int rowsWith(const std::string& text) const {
        int count = 0;
        for (const auto& row : log.rows()) count += row.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

constexpr const char* kStalledLine =
    "The audio stream's callback is no longer called: the stream is left to its host API.";
constexpr const char* kNotTerminatedLine = "PortAudio is not terminated: a stream was left to its host API.";

// Runs the last opened stream's callback on a thread of its own, as a host API that keeps calling it.
class RunningCallback {
public:
    explicit RunningCallback(FakeAudioSystem& fake) : buffers(2 * 1024, 0.1f) {
        thread = std::thread([this, &fake] {
            std::vector<float> out(buffers.size());
            while (!stop.load()) {
                fake.runCallback(buffers.data(), out.data(), 1024);
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~RunningCallback() {
        stop.store(true);
        thread.join();
    }

private:
    std::vector<float> buffers;     // the interleaved input of every call
    std::atomic<bool> stop{false};  // ends the thread
    std::thread thread;             // the host API's audio thread
};

TEST(AudioCallbackGate, ShutGateWaitsForTheCallbackInsideAndBarsLaterOnes) {
    AudioCallbackGate gate;
    ASSERT_TRUE(gate.enter());
    EXPECT_FALSE(gate.close(5ms)) << "a callback is still inside";
    gate.leave();
    EXPECT_TRUE(gate.close(5ms));
    EXPECT_FALSE(gate.enter());
    gate.open();
    EXPECT_TRUE(gate.enter());
    gate.leave();
}

TEST(AudioCallbackGate, CountsEveryCallbackAndWaitsForTheNext) {
    AudioCallbackGate gate;
    EXPECT_FALSE(gate.waitForBeat(5ms));
    // The beat comes well after the wait has begun: a beat before it would be the one the wait counts from.
    std::atomic<bool> waiting{false};
    std::thread callback([&gate, &waiting] {
        while (!waiting.load()) std::this_thread::yield();
        std::this_thread::sleep_for(50ms);
        gate.beat();
    });
    waiting.store(true);
    EXPECT_TRUE(gate.waitForBeat(5s));
    callback.join();
    EXPECT_EQ(gate.beats(), 1u);
}

// Bucket 0 holds what is below 31.25 us, bucket i (i >= 1) from 2^(i-1) x 31.25 us: 4 ms starts bucket 8, 32 ms the
// last, open one.
TEST(AudioCallbackMeter, CountsCallbacksByPowersOfTwoAndKeepsTheLongest) {
    AudioCallbackMeter meter;
    for (auto spent : {10us, 40us, 4000us, 5000us, 100000us}) meter.note(spent);
    EXPECT_EQ(meter.longest(), 100ms);
    EXPECT_EQ(meter.callbacksFrom(0us), 5u);
    EXPECT_EQ(meter.callbacksFrom(4ms), 3u);
    EXPECT_EQ(meter.callbacksFrom(3ms), 3u) << "a time between bounds counts from the next bucket";
    EXPECT_EQ(meter.callbacksFrom(32ms), 1u);
    meter.reset();
    EXPECT_EQ(meter.longest(), 0ns);
    EXPECT_EQ(meter.callbacksFrom(0us), 0u);
}

TEST_F(LiveAudioStop, AShutGateSilencesTheCallbackAndLeavesTheEngineAlone) {
    addAlsaAndJack();
    storeKnownConfiguration(8);
    ASSERT_TRUE(audio().prepare());
    ASSERT_TRUE(audio().start());
    std::vector<float> in(2 * 256, 0.5f);
    std::vector<float> out(in.size(), 9.0f);
    ASSERT_TRUE(audio().stop());
    EXPECT_EQ(fake.runCallback(in.data(), out.data(), 256), paContinue);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), static_cast<long>(out.size()));
}

// Whether the stream is stopped and closed, and PortAudio terminated: a stream the host API reports stopped, or one
// whose callback keeps coming, is; a started stream whose callback no longer comes (a sound server that hangs) is
// left to its host API, and the GUI thread is back within the stall bound.
TEST_F(LiveAudioStop, AStalledStreamIsLeftToItsHostApi) {
    struct StopCase {
        const char* name;
        PaError active;     // what Pa_IsStreamActive answers
        bool callbackRuns;  // the host API keeps calling the callback
        bool stopped;       // Pa_StopStream, Pa_CloseStream and Pa_Terminate are called
    };
    const StopCase cases[] = {
        {"stopped by its host API", 0, false, true},
        {"running", 1, true, true},
        {"stalled", 1, false, false},
    };
    int leftOpen = 0;
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake.calls.clear();
        leftOpen += c.stopped ? 0 : 1;
        addAlsaAndJack();
        storeKnownConfiguration(8);
        ASSERT_TRUE(audio().prepare());
        ASSERT_TRUE(audio().start());
        fake.streamActive = c.active;
        const auto started = std::chrono::steady_clock::now();
        {
            std::unique_ptr<RunningCallback> host = c.callbackRuns ? std::make_unique<RunningCallback>(fake) : nullptr;
            ASSERT_TRUE(audio().stop());
        }
        // 200 ms and four periods of 1024 frames at 44100 Hz, with room for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        EXPECT_FALSE(audio().streamOpen());
        EXPECT_EQ(fake.callCount("Pa_StopStream"), c.stopped ? 1 : 0);
        EXPECT_EQ(fake.callCount("Pa_CloseStream"), c.stopped ? 1 : 0);
        EXPECT_EQ(rowsWith(kStalledLine), leftOpen);
        ASSERT_TRUE(audio().unprepare());
        EXPECT_EQ(fake.callCount("Pa_Terminate"), c.stopped ? 1 : 0);
        EXPECT_EQ(rowsWith(kNotTerminatedLine), leftOpen);
    }
}

}  // namespace

}  // namespace tmn::test
