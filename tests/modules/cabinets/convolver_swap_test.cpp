/*
 * Checks the hand-over pattern for a convolver shared between an audio thread and a loading
 * thread. A worker thread processes 64-frame stereo blocks under a mutex. Meanwhile the main
 * thread builds convolvers from a long mono WAV at two processing rates and move-assigns each one
 * into the shared object under the same mutex. The test passes if the last sample of every block
 * stays finite, nothing is posted to the GUI bridge, and the final convolver holds taps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "modules/cabinets/impulse_convolver.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/temp_installation.h"
#include "tests/support/wave_bytes.h"

namespace tmn::test {
namespace {

// The real-time contract of the convolver's owner: the audio thread takes the lock only to process a block; a new
// convolver is built from its file outside the lock and moved in under it, in constant time.
TEST(ConvolverSwap, BuildingOutsideTheLockAndMovingInUnderItIsRaceFree) {
    TempInstallation installation;
    const std::string path = installation.file("long.wav");
    std::vector<float> samples(100000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A decaying sine of 100000 samples, so building and resampling the impulse takes real
        // work while the audio thread runs.
        samples[i] = 0.9f * std::exp(-float(i) * 0.0005f) * std::sin(0.05f * float(i));
    }
    writeFloatWav(path, 1, 44100, samples);

    std::mutex lock;
    qwxConvolver current;
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        std::vector<float> left(64);
        std::vector<float> right(64);
        while (!done.load()) {
            for (int i = 0; i < 64; ++i) {
                left[std::size_t(i)] = std::sin(0.01f * float(i));
                right[std::size_t(i)] = -left[std::size_t(i)];
            }
            float* buffers[] = {left.data(), right.data()};
            {
                std::lock_guard guard(lock);
                current.processBlock(buffers, 64, 2);
            }
            // Only the last frame of each block is checked, and one non-finite value latches the
            // flag to false for the rest of the run.
            finite = finite.load() && std::isfinite(left[63]) && std::isfinite(right[63]);
            blocks.fetch_add(1);
        }
    });

    RecordingGuiBridge bridge;
    for (float rate : {22050.0f, 11025.0f}) {
        qwxConvolver built(path, rate, -48.0f, bridge);
        ASSERT_GT(built.length(), 0);
        std::lock_guard guard(lock);
        current = std::move(built);
    }
    // Waits until at least four blocks have been processed in total before stopping the audio
    // thread.
    while (blocks.load() < 4) {
        std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_TRUE(bridge.postedMessages().empty());
    EXPECT_GT(current.length(), 0);
}

}  // namespace
}  // namespace tmn::test
