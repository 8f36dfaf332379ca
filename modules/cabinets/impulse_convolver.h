#pragma once

#include <cstdint>
#include <string>

#include "dsp/cabinet/partitioned_convolution.h"

class EngineGuiBridge;

// Loads a measured impulse response for the convolution: the loading constructor reads, cleans, trims, resamples,
// normalises and reverses the impulse; it touches no shared state but the log and the bridge, so an owner may build
// a new convolver outside the engine lock and move it in under the lock (the move is constant time). processBlock
// runs on the audio thread and never allocates.
class qwxConvolver : public tmn::PartitionedConvolution {
public:
    // What setImpulse made of the samples.
    enum class ImpulseResult {
        loaded,  // an impulse is held
        silent,  // nothing above the threshold, or a single loud sample: no impulse, no message
        failed,  // unusable rates, a file rate below 8000 Hz or an over-long result: no impulse, the loader reports a
                 // failure
    };

    // The bound of a resampled impulse.
    static constexpr std::size_t kMaxImpulseLength = std::size_t{1} << 22;
    // The most taps an impulse holds once resampled; longer impulses are cut, as long files are.
    static constexpr std::size_t kMaxImpulseFrames = 100000;

    // No impulse: processBlock passes audio unchanged.
    qwxConvolver();
    // Loads the file; on failure posts "Could not load file <path>" (style kOk) to the bridge and holds no impulse.
    qwxConvolver(const std::string& path, float sampleRate, float trimDb, EngineGuiBridge& bridge);

    // Builds the impulse from interleaved samples (1 or 2 channels) at fileRate for processing at sampleRate,
    // cutting the head and tail at or below trimDb. Values that are not finite count as 0.
    ImpulseResult setImpulse(const float* interleaved, std::int64_t frames, int channels, float fileRate,
                             float sampleRate, float trimDb);

    // Read-only accessors.
    float fileRate() const noexcept { return builtFileRate; }
    float sampleRate() const noexcept { return builtSampleRate; }
    float trimThreshold() const noexcept { return threshold; }

private:
    float builtFileRate = 0.0f;    // the rate of the loaded samples, Hz
    float builtSampleRate = 0.0f;  // the processing rate, Hz
    float threshold = 0.0f;        // the trim level as a factor
};
