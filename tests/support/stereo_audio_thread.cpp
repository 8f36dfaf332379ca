/*
 * Drives the engine on its own thread with a repeating stereo ramp until the test thread stops it,
 * counting blocks so stopAfter can wait for a minimum.
 */
#include "tests/support/stereo_audio_thread.h"

#include <vector>

namespace tmn::test {

StereoAudioThread::StereoAudioThread(qwxGenericNative& engine) : engine_(engine), thread_([this] { run(); }) {}

// Zero blocks are always reached, so this only stops and joins.
StereoAudioThread::~StereoAudioThread() { stopAfter(0); }

void StereoAudioThread::stopAfter(long minimumBlocks) {
    while (thread_.joinable() && blocks_.load() < minimumBlocks) std::this_thread::yield();
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

void StereoAudioThread::run() {
    std::vector<float> samples(2 * 256);
    long n = 0;
    while (!stop_.load()) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * static_cast<float>(((n + static_cast<long>(i)) % 64) - 32) / 32.0f;
        // Every third block is 64 frames and uses only the first 128 samples of the 512-sample
        // buffer.
        engine_.processInterleaved(samples.data(), n % 3 == 0 ? 64 : 256, 2);
        ++n;
        blocks_.store(n);
    }
}

}  // namespace tmn::test
