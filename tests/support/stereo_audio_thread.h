#pragma once

#include <atomic>
#include <thread>

#include "engine/generic_native.h"

namespace tmn::test {

// A stand-in audio thread for stress tests: feeds the engine a stereo ramp through processInterleaved, in blocks of
// 64 and 256 frames, until stopped. Started and stopped by the test thread.
class StereoAudioThread {
public:
    explicit StereoAudioThread(qwxGenericNative& engine);
    ~StereoAudioThread();
    StereoAudioThread(const StereoAudioThread&) = delete;
    StereoAudioThread& operator=(const StereoAudioThread&) = delete;

    // Waits until at least the given number of blocks has run, then stops the thread and joins it.
    void stopAfter(long minimumBlocks);
    long blocks() const { return blocks_.load(); }

private:
    void run();

    qwxGenericNative& engine_;
    std::atomic<bool> stop_{false};  // set by the test thread to end the loop
    std::atomic<long> blocks_{0};    // blocks processed so far
    std::thread thread_;             // started last, once the fields above exist
};

}  // namespace tmn::test
