#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/audio/block_buffer.h"
#include "engine/audio/bounded_engine_lock.h"
#include "platform/decibels.h"

class qwxModuleCore;

namespace tmn {

// What the audio path asks of the engine that owns it.
class AudioPathHost {
public:
    // The owning engine's lock (qwxGenericNative::engineLock). Any thread.
    virtual std::recursive_mutex& engineLock() const noexcept = 0;
    // The engine's block entry (OnProcessBlock), which may be overridden. Audio thread, under engineLock.
    virtual bool processHostBlock(float** channels, int frames, int channelCount) noexcept = 0;
    // The most channels the product processes. Audio thread (the plug-in entry).
    virtual int hostChannelLimit() = 0;
    // A level changed: the chain header shows it again, if there is one. Under engineLock; any thread, the audio
    // thread included, so it posts only real-time-safe reflects.
    virtual void levelsChanged() noexcept = 0;

protected:
    ~AudioPathHost() = default;
};

// The engine's audio path: the host entries with their block slicing, the skip counter and the fades, the denormal
// noise, the input and output levels and meters, the auto-levels, the chain walk with its splitter branches, and the
// live host's output limiter.
//
// Threads: the entries (processInterleaved, processPlugin, processBlock) run on the audio thread; processBlock and
// everything it calls expect engineLock held. The host entries (processInterleaved, processPlugin) wait for the lock
// no longer than BoundedEngineLock::kBound and skip the block when it stays busy; processBlock, reached from them
// with the lock held or called directly, takes it without a bound. The skip counter, fades, meters, peaks and
// auto-level switches are atomics any thread may touch without a lock; levels, gains, the limiter and standAlone are
// read and written under engineLock.
class AudioPath {
public:
    // The longest block processed in one piece; longer blocks are processed as consecutive slices.
    static constexpr int kMaxBlockFrames = 8192;
    // The level that mutes: the most negative float.
    static constexpr float kMuteLevel = tmn::kSilenceDb;

    // Allocates every buffer and draws the whole denormal-noise pattern.
    explicit AudioPath(AudioPathHost& host);
    AudioPath(const AudioPath&) = delete;
    AudioPath& operator=(const AudioPath&) = delete;

    // The live host's entry: frames x channels interleaved values, in place. Audio thread; takes engineLock.
    void processInterleaved(float* samples, int frames, int channels) noexcept;
    // The plug-in's entry: inputs copied to the outputs of the same number and processed there. Audio thread.
    void processPlugin(float** inputs, float** outputs, int frames) noexcept;
    // The engine's block entry on up to two per-channel arrays through the given chain. Audio thread; takes
    // engineLock.
    void processBlock(float** channels, int frames, int channelCount,
                      const std::vector<qwxModuleCore*>& chain) noexcept;

    // Skip counter: while above 0 the host entries output silence without waiting for the lock. Any thread, no lock.
    void doSkipProcessing();
    void dontSkipProcessing();
    int getSkipCount() const noexcept { return skipCounter.load(std::memory_order_relaxed); }
    // Fades the input in again over 1000 values and the output over 10000; an output still silent after a chain
    // change keeps its longer silence. Any thread; takes no lock.
    void restartFades() noexcept { restartFades(false); }
    // For a block that starts the output afresh, with no earlier output to fade from: the output follower at 0, as
    // in a new engine, so that silence after an earlier render finds the chain gate closed; both fades at full level,
    // unless the skip counter is raised (a skip raised meanwhile still silences the block and restarts the fades).
    // Audio thread, before the host entry; takes no lock.
    void startOutputAfresh() noexcept;

    // Blocks the host entries skipped because engineLock stayed busy beyond the bound, and the longest time a host
    // entry spent taking the lock (or giving up), in nanoseconds. Any thread, no lock.
    long getLockSkipCount() const noexcept { return lockSkipCount.load(std::memory_order_relaxed); }
    long getLongestLockWait() const noexcept { return longestLockWait.load(std::memory_order_relaxed); }
    // Blocks (slices of a longer block each) the host entries put out as silence instead of processing them, for
    // either cause: the skip counter raised or the lock busy. Any thread, no lock.
    long getSkippedBlockCount() const noexcept { return skippedBlockCount.load(std::memory_order_relaxed); }

    // Channels of the host's last block (-1 before any). Any thread, no lock.
    int getChannelCount() const noexcept { return channelCount.load(std::memory_order_relaxed); }
    void setChannelCount(int channels) noexcept { channelCount.store(channels, std::memory_order_relaxed); }

    // Input or output level in dB; kMuteLevel mutes. Takes engineLock; also called on the audio thread by the
    // auto-levels. With notify, tells the host.
    void setLevel(float dB, bool input, bool notify) noexcept;
    // The linear gain of a level in dB (0 for kMuteLevel). Any thread.
    static float levelGain(float dB) noexcept;
    // Levels in dB and linear gains. Take engineLock.
    float getInputLevel() const;
    float getOutputLevel() const;
    float getInputGain() const;
    float getOutputGain() const;

    // Meters and auto-level switches. Any thread, no lock.
    float getInputMeter() const noexcept { return inputMeter.load(std::memory_order_relaxed); }
    float getInputMeterAfterGain() const noexcept { return inputMeterAfterGain.load(std::memory_order_relaxed); }
    float getOutputFollower() const noexcept { return outputFollower.load(std::memory_order_relaxed); }
    float getLimiterHold() const noexcept { return limiterHold.load(std::memory_order_relaxed); }
    static float meterDecibels(float value) noexcept;
    void setInputAutoLevel(bool on) noexcept;
    void setOutputAutoLevel(bool on) noexcept;
    bool getInputAutoLevel() const noexcept { return inputAutoLevel.load(std::memory_order_relaxed); }
    bool getOutputAutoLevel() const noexcept { return outputAutoLevel.load(std::memory_order_relaxed); }

    // Limiter state, read under engineLock (or by tests between blocks).
    float getReleaseFactor() const noexcept { return releaseFactor; }
    float getLimiterGain() const noexcept { return limiterGain; }
    // Live host: the output limiter is on. Both take engineLock.
    void setStandAlone(bool on);
    bool isStandAlone() const;

    // Adds the denormal-noise pattern to count values (audio thread); resizeDenormalNoise draws a pattern of n values
    // (any thread but the audio thread).
    void addDenormalNoise(float* samples, int count) noexcept;
    void resizeDenormalNoise(int count);

    // The live host's output limiter on one block whose output peak is blockPeak. Audio thread, under engineLock.
    void applyOutputLimiter(float** channels, int frames, float blockPeak, int blockChannels) noexcept;

private:
    // The owning engine's lock, which guards this part's state.
    std::recursive_mutex& engineLock() const noexcept { return host.engineLock(); }
    void processInterleavedSlice(float* samples, int frames, int channels) noexcept;
    void skipInterleavedSlice(float* samples, int frames, int channels, bool chainChanging) noexcept;
    void skipPluginSlice(float** outputs, int frames, int channels, bool chainChanging) noexcept;
    void processPluginSlice(float** inputs, float** outputs, int frames, int channels) noexcept;
    void processBlockSlice(float** channels, int frames, int channelCount,
                           const std::vector<qwxModuleCore*>& chain) noexcept;
    void noteHostFrames(int frames) noexcept;
    bool noteLockAttempt(const BoundedEngineLock& lock) noexcept;
    void restartFades(bool chainChanging) noexcept;
    void walkChain(int frames, int channelCount, const std::vector<qwxModuleCore*>& chain) noexcept;
    void openBranch(blockBuffer& branch, bool& filled, int frames) noexcept;
    void mergeBranches(qwxModuleCore& merger, int frames) noexcept;
    void runModule(qwxModuleCore& module, blockBuffer& current, int frames, int channelCount) noexcept;
    void applyAutoLevel(float** channels, int frames, int channelCount, bool input) noexcept;
    void fadeInput(float* samples, int frames, int channels) noexcept;
    void addDenormalNoiseToFrames(float* samples, int frames, int channels) noexcept;
    void fadeOutput(float* samples, int frames, int channels) noexcept;

    AudioPathHost& host;                           // the owning engine's block entry and level reflects
    blockBuffer mainBuffer;                        // the block being processed; its arrays are the caller's
    blockBuffer branchA;                           // splitter branch A; owns its arrays
    blockBuffer branchB;                           // splitter branch B; owns its arrays
    bool branchAFilled = false;                    // branch A was opened in the current block
    bool branchBFilled = false;                    // branch B was opened in the current block
    std::vector<float> branchStorage;              // the four branch arrays, kMaxBlockFrames each, zeroed
    std::vector<float> secondChannel;              // channel 1 lent to a one-channel main buffer
    std::vector<float> interleaveBuffer;           // de-interleaved channels of processInterleaved
    std::atomic<int> channelCount{-1};             // channels of the host's last block
    int lastHostFrames = 0;                        // frames of the previous host entry call
    std::atomic<int> skipCounter{0};               // above 0 while the audio is skipped
    std::atomic<long> lockSkipCount{0};            // blocks skipped because engineLock stayed busy
    std::atomic<long> skippedBlockCount{0};        // blocks skipped for either cause
    std::atomic<long> longestLockWait{0};          // longest wait of a host entry for engineLock, ns
    std::atomic<float> inputFade{0.0f};            // input fade-in gain ramp
    std::atomic<float> outputFade{-1.0f};          // output fade ramp; gain max(ramp, 0)
    std::vector<float> denormalNoise;              // the noise pattern, drawn whole at construction
    int denormalNoiseCount = 0;                    // values of the pattern in use
    std::atomic<float> limiterHold{0.0f};          // limiter indicator
    float limiterGain = 1.0f;                      // limiter gain
    float releaseFactor = 0.0f;                    // per-block decay factor of the limiter
    int lastBlockFrames = 0;                       // frames of the previous block slice
    std::atomic<float> inputMeter{0.0f};           // smoothed input peak before the input gain
    std::atomic<float> inputMeterAfterGain{0.0f};  // smoothed input peak after the input gain
    float inputLevel = 0.0f;                       // dB
    float inputGain = 1.0f;                        // linear
    std::atomic<float> outputFollower{0.0f};       // smoothed output peak after the output gain
    float outputLevel = 0.0f;                      // dB
    float outputGain = 1.0f;                       // linear
    std::atomic<bool> inputAutoLevel{false};       // input auto-level switched on
    std::atomic<float> inputPeak{0.0f};            // loudest input value since switch-on
    std::atomic<bool> outputAutoLevel{false};      // output auto-level switched on
    std::atomic<float> outputPeak{0.0f};           // loudest output value since switch-on
    float silenceThreshold = 0.0f;                 // chain gate: blocks quieter than this skip the chain
    bool standAlone = false;                       // live host: the output limiter is on; under engineLock
};

}  // namespace tmn
