// The engine's audio path: host entries, levels, meters, fades, auto-levels, the chain walk and the limiter.
#include "engine/audio/audio_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "platform/denormal_guard.h"
#include "platform/locks.h"

namespace tmn {

namespace {

// Only the first two channels of a frame are processed. The interleaved path leaves any further
// channels as the host gave them.
constexpr int kMaxChannels = 2;
// One noise value for each sample of a full two-channel block.
constexpr int kNoisePatternCapacity = kMaxChannels * AudioPath::kMaxBlockFrames;
// The constructor fills the whole pattern but then uses only this many values. addDenormalNoise
// raises the count as larger blocks arrive.
constexpr int kStartNoiseCount = 1024;
constexpr float kLimiterThreshold = 0.75f;
constexpr float kLimiterReleaseTarget = 0.7425f;
// The fade ramps advance once per sample value, not per frame. A stereo input fade from 0
// therefore takes 1000 values, which is 500 frames.
constexpr float kInputFadeStep = 0.001f;
// The output ramp restarted at -1 needs 20000 values to reach 1. The first 10000 of them are
// silent, because fadeOutput clamps negative gains to 0.
constexpr float kOutputFadeStep = 0.0001f;
constexpr float kAutoLevelFloor = 0.00001f;
constexpr float kAutoLevelCeiling = 16.0f;
// The auto-level aims the peak at -3 dB and caps the level at +16 dB. Peaks at or below the floor
// are ignored.
constexpr float kAutoLevelTarget = -3.0f;

// Index of channel c of a frame in an interleaved block.
std::ptrdiff_t valueIndex(int frame, int channels, int c) noexcept {
    // Uses ptrdiff_t so that frame x channels cannot overflow int.
    return static_cast<std::ptrdiff_t>(frame) * channels + c;
}

// Each value is a multiple of 1e-20, between 0 and 1023e-20.
float drawNoiseValue() { return static_cast<float>(std::rand() % 1024) * 1e-20f; }

// channel1 is null for mono, and then only channel0 counts toward the peak.
float peakOf(const float* channel0, const float* channel1, int frames) noexcept {
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(channel0[i]));
    if (channel1)
        for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(channel1[i]));
    return peak;
}

// A null channel is skipped, so callers can pass a missing second channel.
void scale(float* channel, int frames, float gain) noexcept {
    if (channel) qwxModuleCore::scaleSamples(channel, frames, gain);
}

// Raises an atomic peak to at least value, never lowering one that another thread reset meanwhile below it.
float raisePeak(std::atomic<float>& peak, float value) noexcept {
    float current = peak.load(std::memory_order_relaxed);
    // On failure, compare_exchange_weak reloads current. The loop stops once the stored peak is at
    // least value.
    while (value > current && !peak.compare_exchange_weak(current, value, std::memory_order_relaxed)) {}
    return std::max(current, value);
}

// Multiplies the first two channels of each frame, in order, by a ramp; returns the ramp's new value.
template <typename Gain>
float applyRamp(float* samples, int frames, int channels, float ramp, float step, Gain gainOf) noexcept {
    // If the ramp reaches 1 partway through, the rest of the block is left unscaled. For example,
    // a ramp of 0.9995 with step 0.001 scales one value by 0.9995, is clamped to 1, and then
    // returns.
    const int used = std::min(channels, kMaxChannels);
    for (int frame = 0; frame < frames; ++frame) {
        float* values = samples + valueIndex(frame, channels, 0);
        for (int c = 0; c < used; ++c) {
            if (ramp >= 1.0f) return ramp;
            values[c] *= gainOf(ramp);
            ramp += step;
            if (ramp >= 1.0f) ramp = 1.0f;
        }
    }
    return ramp;
}

}  // namespace

// branchStorage holds four block-length channels: branch A's two, then branch B's two.
AudioPath::AudioPath(AudioPathHost& host)
    : host(host),
      branchStorage(2 * kMaxChannels * kMaxBlockFrames, 0.0f),
      secondChannel(kMaxBlockFrames, 0.0f),
      interleaveBuffer(kMaxChannels * kMaxBlockFrames, 0.0f),
      denormalNoise(kNoisePatternCapacity, 0.0f) {
    for (int c = 0; c < kMaxChannels; ++c) {
        branchA.channels[c] = branchStorage.data() + c * kMaxBlockFrames;
        branchB.channels[c] = branchStorage.data() + (kMaxChannels + c) * kMaxBlockFrames;
    }
    branchA.count = branchB.count = kMaxBlockFrames;
    // -80 dB converted to a linear amplitude. A slice whose input after gain and whose output
    // follower are both below it skips the chain.
    silenceThreshold = std::exp(-80.0f * tmn::kDbToNeper);
    // Fills every capacity value; the count is then lowered to the starting count.
    resizeDenormalNoise(kNoisePatternCapacity);
    denormalNoiseCount = kStartNoiseCount;
}

// The host entries log a change of block length once, after the block, from the GUI thread.
void AudioPath::noteHostFrames(int frames) noexcept {
    // Only a change from the last length is logged.
    if (frames == lastHostFrames) return;
    lastHostFrames = frames;
    pbLogDeferred(LogLevel::TextDump, "Chunk size is now %d samples", frames);
}

// Records the wait of a host entry; false (and one more lock skip) when the lock stayed busy beyond the bound.
bool AudioPath::noteLockAttempt(const BoundedEngineLock& lock) noexcept {
    const long waited = static_cast<long>(lock.waited().count());
    long longest = longestLockWait.load(std::memory_order_relaxed);
    // Keeps the longest wait seen, using the same lowering-proof loop as raisePeak.
    while (waited > longest && !longestLockWait.compare_exchange_weak(longest, waited, std::memory_order_relaxed)) {}
    if (!lock.owns()) lockSkipCount.fetch_add(1, std::memory_order_relaxed);
    return lock.owns();
}

// A skipped block restarts both fades, so the next processed block fades in. While the skip counter is raised the
// chain is being changed, and the output stays silent a while longer (ramp from -1). A block skipped because the lock
// stayed busy leaves the chain as it was: the output fades straight back in (ramp from 0, or where it stood below).
void AudioPath::restartFades(bool chainChanging) noexcept {
    inputFade.store(0.0f, std::memory_order_relaxed);
    if (chainChanging) {
        outputFade.store(-1.0f, std::memory_order_relaxed);
        return;
    }
    // Only a ramp above 0 is lowered. A ramp at -0.5 stays at -0.5 and one at 0.7 becomes 0. The
    // exchange fails, keeping the other value, if doSkipProcessing stored -1 meanwhile.
    float ramp = outputFade.load(std::memory_order_relaxed);
    outputFade.compare_exchange_strong(ramp, std::min(ramp, 0.0f), std::memory_order_relaxed);
}

// The fades jump to full only when no skip is pending, so a pending chain change keeps the output
// silent.
void AudioPath::startOutputAfresh() noexcept {
    outputFollower.store(0.0f, std::memory_order_relaxed);
    if (skipCounter.load(std::memory_order_relaxed) > 0) return;
    inputFade.store(1.0f, std::memory_order_relaxed);
    outputFade.store(1.0f, std::memory_order_relaxed);
}

void AudioPath::doSkipProcessing() {
    // The count nests, and each call needs a matching dontSkipProcessing. While it is above 0,
    // every interleaved slice is silenced.
    const int count = skipCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    inputFade.store(0.0f, std::memory_order_relaxed);
    outputFade.store(-1.0f, std::memory_order_relaxed);
    pbLog(LogLevel::Verbose, "doSkipProcessing = %d", count);
}

void AudioPath::dontSkipProcessing() {
    // Leaves the fades as the skip path restarted them, so the output ramps back in rather than
    // jumping.
    const int count = skipCounter.fetch_sub(1, std::memory_order_relaxed) - 1;
    pbLog(LogLevel::Verbose, "dontSkipProcessing = %d", count);
}

void AudioPath::setStandAlone(bool on) {
    LockGuard lock(engineLock());
    standAlone = on;
}

bool AudioPath::isStandAlone() const {
    LockGuard lock(engineLock());
    return standAlone;
}

// kMuteLevel maps to exactly zero gain; any other value is converted from decibels.
float AudioPath::levelGain(float dB) noexcept { return dB == kMuteLevel ? 0.0f : std::exp(dB * tmn::kDbToNeper); }

void AudioPath::setLevel(float dB, bool input, bool notify) noexcept {
    LockGuard lock(engineLock());
    const float gain = levelGain(dB);
    if (input) {
        inputLevel = dB;
        inputGain = gain;
    } else {
        outputLevel = dB;
        outputGain = gain;
    }
    // The host is told while the engine lock is still held.
    if (notify) host.levelsChanged();
}

float AudioPath::getInputLevel() const {
    LockGuard lock(engineLock());
    return inputLevel;
}

float AudioPath::getOutputLevel() const {
    LockGuard lock(engineLock());
    return outputLevel;
}

float AudioPath::getInputGain() const {
    LockGuard lock(engineLock());
    return inputGain;
}

float AudioPath::getOutputGain() const {
    LockGuard lock(engineLock());
    return outputGain;
}

float AudioPath::meterDecibels(float value) noexcept {
    // Zero or negative values read as kMuteLevel, so log is never given them.
    return value <= 0.0f ? kMuteLevel : tmn::kNeperToDb * std::log(value);
}

void AudioPath::setInputAutoLevel(bool on) noexcept {
    // The peak is cleared on switch-on, so the auto-level measures only what follows.
    if (on) inputPeak.store(0.0f, std::memory_order_relaxed);
    inputAutoLevel.store(on, std::memory_order_relaxed);
}

void AudioPath::setOutputAutoLevel(bool on) noexcept {
    if (on) outputPeak.store(0.0f, std::memory_order_relaxed);
    outputAutoLevel.store(on, std::memory_order_relaxed);
}

void AudioPath::resizeDenormalNoise(int count) {
    denormalNoiseCount = std::clamp(count, 0, kNoisePatternCapacity);
    for (int i = 0; i < denormalNoiseCount; ++i) denormalNoise[i] = drawNoiseValue();
}

void AudioPath::addDenormalNoise(float* samples, int count) noexcept {
    count = std::clamp(count, 0, kNoisePatternCapacity);
    // Records the largest block length seen, clamped to the pattern capacity.
    denormalNoiseCount = std::max(denormalNoiseCount, count);
    for (int i = 0; i < count; ++i) samples[i] += denormalNoise[i];
}

void AudioPath::addDenormalNoiseToFrames(float* samples, int frames, int channels) noexcept {
    // With two channels or fewer, the interleaved values are contiguous and match the noise
    // pattern value for value.
    if (channels <= kMaxChannels) {
        addDenormalNoise(samples, frames * channels);
        return;
    }
    // Wider frames get noise on their first two channels only, indexed as if the block were
    // stereo.
    denormalNoiseCount = std::max(denormalNoiseCount, frames * kMaxChannels);
    for (int frame = 0; frame < frames; ++frame)
        for (int c = 0; c < kMaxChannels; ++c)
            samples[valueIndex(frame, channels, c)] += denormalNoise[frame * kMaxChannels + c];
}

void AudioPath::processInterleaved(float* samples, int frames, int channels) noexcept {
    // Host blocks are cut into slices of at most kMaxBlockFrames; a block of 2.5 slices runs as
    // two full slices and one half slice.
    if (!samples || frames <= 0 || channels <= 0) return;
    ScopedFlushDenormals flushDenormals;
    noteHostFrames(frames);
    for (int done = 0; done < frames; done += kMaxBlockFrames) {
        const int slice = std::min(kMaxBlockFrames, frames - done);
        processInterleavedSlice(samples + static_cast<std::ptrdiff_t>(done) * channels, slice, channels);
    }
}

// The skip path: the first two channels of each frame silenced and both fades restarted.
void AudioPath::skipInterleavedSlice(float* samples, int frames, int channels, bool chainChanging) noexcept {
    const int used = std::min(channels, kMaxChannels);
    for (int frame = 0; frame < frames; ++frame) std::fill_n(samples + valueIndex(frame, channels, 0), used, 0.0f);
    skippedBlockCount.fetch_add(1, std::memory_order_relaxed);
    restartFades(chainChanging);
}

void AudioPath::processInterleavedSlice(float* samples, int frames, int channels) noexcept {
    // Checked before taking the lock, so a chain change does not make the audio thread wait.
    if (skipCounter.load(std::memory_order_relaxed) > 0) {
        skipInterleavedSlice(samples, frames, channels, true);
        return;
    }
    const int used = std::min(channels, kMaxChannels);
    {
        BoundedEngineLock lock(engineLock());
        // When the bounded wait fails, the slice is silenced without running the chain, and the
        // fade restarts from 0 rather than -1.
        if (!noteLockAttempt(lock)) {
            skipInterleavedSlice(samples, frames, channels, false);
            return;
        }
        fadeInput(samples, frames, channels);
        channelCount.store(used, std::memory_order_relaxed);
        addDenormalNoiseToFrames(samples, frames, channels);
        // Channel 1 starts frames values into interleaveBuffer. Both channels fit because slices
        // never exceed kMaxBlockFrames.
        float* planar[kMaxChannels] = {interleaveBuffer.data(), used >= 2 ? interleaveBuffer.data() + frames : nullptr};
        for (int frame = 0; frame < frames; ++frame)
            for (int c = 0; c < used; ++c) planar[c][frame] = samples[valueIndex(frame, channels, c)];
        host.processHostBlock(planar, frames, used);
        for (int frame = 0; frame < frames; ++frame)
            for (int c = 0; c < used; ++c) samples[valueIndex(frame, channels, c)] = planar[c][frame];
    }
    // The output fade runs after the lock is released.
    fadeOutput(samples, frames, channels);
}

// The audio thread writes a ramp back only if doSkipProcessing has not reset it while the block was in flight.
void AudioPath::fadeInput(float* samples, int frames, int channels) noexcept {
    float expected = inputFade.load(std::memory_order_relaxed);
    // A fully faded-in input costs nothing more.
    if (expected == 1.0f) return;
    const float ramp =
        applyRamp(samples, frames, channels, expected, kInputFadeStep, [](float value) { return value; });
    inputFade.compare_exchange_strong(expected, ramp, std::memory_order_relaxed);
}

void AudioPath::fadeOutput(float* samples, int frames, int channels) noexcept {
    float expected = outputFade.load(std::memory_order_relaxed);
    if (expected == 1.0f) return;
    const float ramp = applyRamp(samples, frames, channels, expected, kOutputFadeStep,
                                 [](float value) { return std::max(value, 0.0f); });
    outputFade.compare_exchange_strong(expected, ramp, std::memory_order_relaxed);
}

void AudioPath::processBlock(float** channels, int frames, int count,
                             const std::vector<qwxModuleCore*>& chain) noexcept {
    if (!channels || frames <= 0 || count <= 0) return;
    ScopedFlushDenormals flushDenormals;
    // Unlike the interleaved path, this path waits for the lock with no bound.
    LockGuard lock(engineLock());
    const int used = std::min(count, kMaxChannels);
    for (int done = 0; done < frames; done += kMaxBlockFrames) {
        float* slice[kMaxChannels] = {channels[0] + done, used >= 2 ? channels[1] + done : nullptr};
        processBlockSlice(slice, std::min(kMaxBlockFrames, frames - done), used, chain);
    }
}

void AudioPath::processBlockSlice(float** channels, int frames, int count,
                                  const std::vector<qwxModuleCore*>& chain) noexcept {
    if (frames != lastBlockFrames) {
        // Uses integer division. Slices of 32 frames give 0.99, while 64 to 127 frames give 0.99^2
        // = 0.9801. The factor is recomputed only when the slice length changes.
        releaseFactor = static_cast<float>(std::pow(0.99, frames / 64 + 1));
        lastBlockFrames = frames;
    }
    float* in0 = channels[0];
    float* in1 = count >= 2 ? channels[1] : nullptr;

    // The auto-level updates inputGain before it is applied to this slice.
    if (inputAutoLevel.load(std::memory_order_relaxed)) applyAutoLevel(channels, frames, count, true);
    // The peak is taken before the gain; the after-gain meter multiplies it instead of measuring
    // again.
    const float blockPeak = peakOf(in0, in1, frames);
    scale(in0, frames, inputGain);
    scale(in1, frames, inputGain);
    // One-pole smoothing per slice: 90% of the old meter value plus 10% of the new peak.
    inputMeter.store(0.9f * inputMeter.load(std::memory_order_relaxed) + 0.1f * blockPeak, std::memory_order_relaxed);
    inputMeterAfterGain.store(0.9f * inputMeterAfterGain.load(std::memory_order_relaxed) + 0.1f * blockPeak * inputGain,
                              std::memory_order_relaxed);
    const float follower = outputFollower.load(std::memory_order_relaxed);
    // A denormal, infinite or NaN follower is reset so that it cannot keep the chain running.
    if (follower != 0.0f && !std::isnormal(follower)) outputFollower.store(0.0f, std::memory_order_relaxed);
    // A silent slice returns here. The chain, output gain and limiter are all skipped, and the
    // input-scaled samples are left as they are.
    if (blockPeak * inputGain < silenceThreshold && outputFollower.load(std::memory_order_relaxed) < silenceThreshold)
        return;

    mainBuffer.count = frames;
    mainBuffer.channels[0] = in0;
    // Mono input borrows secondChannel, so modules always have two channel buffers to write into.
    mainBuffer.channels[1] = in1 ? in1 : secondChannel.data();
    mainBuffer.channelCount = count;
    walkChain(frames, count, chain);
    mainBuffer.channels[0] = mainBuffer.channels[1] = nullptr;

    if (outputAutoLevel.load(std::memory_order_relaxed)) applyAutoLevel(channels, frames, count, false);
    scale(in0, frames, outputGain);
    scale(in1, frames, outputGain);
    // Two channels count only when the host gives two and the last interleaved slice stored at
    // least two.
    const int heardChannels = count >= 2 && channelCount.load(std::memory_order_relaxed) >= 2 ? 2 : 1;
    const float outputPeakOfBlock = peakOf(in0, heardChannels >= 2 ? in1 : nullptr, frames);
    outputFollower.store(0.1f * outputPeakOfBlock + 0.9f * outputFollower.load(std::memory_order_relaxed),
                         std::memory_order_relaxed);
    if (standAlone) {
        applyOutputLimiter(channels, frames, outputPeakOfBlock, heardChannels);
    } else {
        // Outside stand-alone mode the limiter state is reset, so it starts at unity gain when
        // switched on.
        limiterHold.store(0.0f, std::memory_order_relaxed);
        limiterGain = 1.0f;
    }
}

void AudioPath::walkChain(int frames, int count, const std::vector<qwxModuleCore*>& chain) noexcept {
    // Reset for each slice, so a branch not opened in this slice merges as silence.
    branchAFilled = branchBFilled = false;
    blockBuffer* current = &mainBuffer;
    for (qwxModuleCore* module : chain) {
        if (!module->isActive()) continue;
        // Splitter types 1 and 2 copy the main buffer into a branch. That module and the ones
        // after it then run on the branch. Type 3 merges the branches and does not run OnProcess.
        switch (module->OnGetSplitterType()) {
        case 1:
            openBranch(branchA, branchAFilled, frames);
            current = &branchA;
            break;
        case 2:
            openBranch(branchB, branchBFilled, frames);
            current = &branchB;
            break;
        case 3:
            mergeBranches(*module, frames);
            current = &mainBuffer;
            continue;
        default:
            break;
        }
        runModule(*module, *current, frames, count);
    }
    // What is heard is the main buffer (an open branch stays unheard); fit it to the host's channels.
    float** heard = mainBuffer.channels;
    if (mainBuffer.channelCount == 1 && count == 2) {
        qwxModuleCore::duplicateToStereo(heard[0], heard[0], heard[1], frames);
        mainBuffer.channelCount = 2;
    } else if (mainBuffer.channelCount == 2 && count == 1) {
        qwxModuleCore::mixToMono(heard[0], heard[0], heard[1], frames);
        mainBuffer.channelCount = 1;
    }
}

void AudioPath::openBranch(blockBuffer& branch, bool& filled, int frames) noexcept {
    branch.channelCount = mainBuffer.channelCount;
    // Copies both channel slots even for mono; the main buffer's second slot is never null here.
    for (int c = 0; c < kMaxChannels; ++c) std::copy_n(mainBuffer.channels[c], frames, branch.channels[c]);
    filled = true;
}

void AudioPath::mergeBranches(qwxModuleCore& merger, int frames) noexcept {
    // Each branch is made stereo before OnMerge writes the main buffer. Unfilled branches become
    // zeros and mono branches are duplicated.
    for (auto [branch, filled] : {std::pair{&branchA, branchAFilled}, std::pair{&branchB, branchBFilled}}) {
        if (!filled) {
            for (float* channel : branch->channels) std::fill_n(channel, frames, 0.0f);
        } else if (branch->channelCount == 1) {
            qwxModuleCore::duplicateToStereo(branch->channels[0], branch->channels[0], branch->channels[1], frames);
        }
        branch->channelCount = 2;
    }
    merger.OnMerge(branchA.channels, branchB.channels, mainBuffer.channels, frames, 2);
    mainBuffer.channelCount = 2;
}

void AudioPath::runModule(qwxModuleCore& module, blockBuffer& current, int frames, int count) noexcept {
    // A module runs mono when it asks for it or when the host has one channel. The buffer is mixed
    // down or duplicated to match.
    const int mode = module.getChannelMode() == 1 || count == 1 ? 1 : 2;
    if (mode == 1 && current.channelCount == 2)
        qwxModuleCore::mixToMono(current.channels[0], current.channels[0], current.channels[1], frames);
    else if (mode == 2 && current.channelCount == 1)
        qwxModuleCore::duplicateToStereo(current.channels[0], current.channels[0], current.channels[1], frames);
    module.OnProcess(current.channels, frames, mode);
    current.channelCount = mode;
}

void AudioPath::applyAutoLevel(float** channels, int frames, int count, bool input) noexcept {
    std::atomic<float>& peakSinceSwitchOn = input ? inputPeak : outputPeak;
    // Uses the largest pre-gain peak since switch-on. The level moves 10% toward the value that
    // would put that peak at -3 dB. At 0 dB level with a peak of 1, the target is 0.9 x 0 + 0.1 x
    // (-3 - 0) = -0.3 dB.
    const float peak = raisePeak(peakSinceSwitchOn, peakOf(channels[0], count >= 2 ? channels[1] : nullptr, frames));
    if (peak <= kAutoLevelFloor) return;
    const float peakDb = tmn::kNeperToDb * std::log(peak);
    const float level = input ? inputLevel : outputLevel;
    float target = 0.9f * level + 0.1f * (kAutoLevelTarget - peakDb);
    // Only an upper cap applies; there is no lower bound on the target.
    if (target >= kAutoLevelCeiling) target = kAutoLevelCeiling;
    setLevel(target, input, true);
}

void AudioPath::applyOutputLimiter(float** channels, int frames, float blockPeak, int blockChannels) noexcept {
    float* left = channels[0];
    float* right = blockChannels >= 2 ? channels[1] : nullptr;
    const bool over = blockPeak > kLimiterThreshold;
    // limiterHold is set to 1 on an over, and otherwise decays by releaseFactor each slice.
    limiterHold.store(over ? 1.0f : limiterHold.load(std::memory_order_relaxed) * releaseFactor,
                      std::memory_order_relaxed);
    // Not over and already back at unity, so nothing needs scaling.
    if (!over && limiterGain >= 1.0f) {
        limiterGain = 1.0f;
        return;
    }

    float target = kLimiterReleaseTarget;
    int rampFrames = frames - 1;
    if (over) {
        target = 0.0f;
        rampFrames = 0;
        // Over: the target is the slice's largest sample, and rampFrames is the index of its first
        // occurrence. The gain therefore reaches its target exactly at that sample.
        for (int i = 0; i < frames; ++i) {
            const float value = std::max(std::fabs(left[i]), right ? std::fabs(right[i]) : 0.0f);
            if (value > target) {
                target = value;
                rampFrames = i;
            }
        }
    }
    // Targets below the level the current gain lets through are pulled toward that level. With
    // gain 0.5 the level is 1.5, and with releaseFactor 0.98 the release target 0.7425 becomes
    // about 1.485. That gives a target gain of about 0.505, so recovery is gradual.
    const float ceiling = kLimiterThreshold / limiterGain;
    if (target < ceiling) target = target * (1.0f - releaseFactor) + ceiling * releaseFactor;

    const float targetGain = std::min(kLimiterThreshold / target, 1.0f);
    const float startGain = limiterGain;
    // The gain follows a half-cosine from its start value to the target over rampFrames. When
    // rampFrames is 0 it jumps straight to the target.
    const float angleStep = rampFrames > 0 ? 3.1415f / static_cast<float>(rampFrames) : 0.0f;
    float angle = 0.0f;
    for (int i = 0; i < frames; ++i) {
        if (i < rampFrames) {
            const float h = (std::cos(angle) + 1.0f) * 0.5f;
            limiterGain = targetGain * (1.0f - h) + startGain * h;
            angle += angleStep;
        } else {
            limiterGain = targetGain;
        }
        left[i] *= limiterGain;
        if (right) right[i] *= limiterGain;
    }
}

}  // namespace tmn
