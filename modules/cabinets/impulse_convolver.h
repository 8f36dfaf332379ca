#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dsp/foundation/genfilter.h"

class EngineGuiBridge;

// Applies a measured impulse response to one or two channels by direct convolution, then an output shelf. The
// loading constructor reads, cleans, trims, resamples, normalises and reverses the impulse; it touches no shared
// state but the log and the bridge, so an owner may build a new convolver outside the engine lock and move it in
// under the lock (the move is constant time). processBlock runs on the audio thread and never allocates.
class qwxConvolver {
public:
    // What setImpulse made of the samples.
    enum class ImpulseResult {
        loaded,    // an impulse is held
        silent,    // nothing above the threshold, or a single loud sample: no impulse, no message
        failed,    // unusable rates or an over-long result: no impulse, the loader reports a failure
    };

    // The bound of a resampled impulse.
    static constexpr std::size_t kMaxImpulseLength = std::size_t{1} << 22;

    // No impulse: processBlock passes audio unchanged.
    qwxConvolver();
    // Loads the file; on failure posts "Could not load file <path>" (style kOk) to the bridge and holds no impulse.
    qwxConvolver(const std::string& path, float sampleRate, float trimDb, EngineGuiBridge& bridge);
    virtual ~qwxConvolver() = default;
    qwxConvolver(qwxConvolver&&) noexcept = default;
    qwxConvolver& operator=(qwxConvolver&&) noexcept = default;
    qwxConvolver(const qwxConvolver&) = delete;
    qwxConvolver& operator=(const qwxConvolver&) = delete;

    // Builds the impulse from interleaved samples (1 or 2 channels) at fileRate for processing at sampleRate,
    // cutting the head and tail at or below trimDb. Values that are not finite count as 0.
    ImpulseResult setImpulse(const float* interleaved, std::int64_t frames, int channels, float fileRate,
                             float sampleRate, float trimDb);

    // Convolves the first channels (1 or 2) buffers in place; does nothing without an impulse.
    void processBlock(float** buffers, int frames, int channels) noexcept;

    // Read-only accessors. The impulses are stored reversed (last sample first).
    std::int32_t length() const noexcept { return impulseLength; }
    std::span<const float> impulse(int channel) const noexcept { return impulses[channel]; }
    std::span<const float> history(int channel) const noexcept { return histories[channel]; }
    std::int32_t writePosition(int channel) const noexcept { return positions[channel]; }
    float fileRate() const noexcept { return builtFileRate; }
    float sampleRate() const noexcept { return builtSampleRate; }
    float trimThreshold() const noexcept { return threshold; }
    const qwxGenfilter& outputShelf() const noexcept { return shelf; }

private:
    void clearImpulse() noexcept;

    std::vector<float> impulses[2];     // per channel, reversed; empty while there is no impulse
    std::vector<float> histories[2];    // per channel, circular, the impulse's length
    std::int32_t impulseLength = 0;     // 0: no impulse
    std::int32_t positions[2] = {};     // per channel: where the next input is written
    qwxGenfilter shelf;                 // output shelf, two channels of state
    float builtFileRate = 0.0f;         // the rate of the loaded samples, Hz
    float builtSampleRate = 0.0f;       // the processing rate, Hz
    float threshold = 0.0f;             // the trim level as a factor
};
