#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/module/module_core.h"

namespace tmn::test {

// A pass-through module that records what it saw. All recording space is reserved at construction, so OnProcess
// allocates nothing. Audio thread writes under engineLock; tests read between blocks.
class RecordingModule : public qwxModuleCore {
public:
    static constexpr int kMaxRecordedCalls = 1 << 16;
    static constexpr int kMaxRecordedFrames = 8192;

    // One OnProcess call.
    struct Call {
        int frames;        // frames of the block
        int channelCount;  // channel count passed
        long sequence;     // position among all recorded calls of all modules, from 0
    };

    RecordingModule(tmn::ModuleHost* engine, int defaultChannels);

    void OnPrepare() override;
    void OnUnprepare() override;
    ModulePanel* OnCreateGUI(MainPanel* owner, PanelPosition position) override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    void OnSetPreset(const void* data, int size) override;
    int OnGetPresetSize() override;
    std::vector<std::uint8_t> OnGetPreset() override;
    std::string OnGetName() override;
    int OnGetDefaultChannels() override;
    void OnMidi(int status, int data1, int data2) override;

    int callCount() const noexcept { return static_cast<int>(calls.size()); }
    const std::vector<Call>& recordedCalls() const noexcept { return calls; }
    // The values channel c held when the last call began (frames of that call).
    std::vector<float> lastInput(int c) const;
    bool sawFlushToZero() const noexcept { return flushToZero; }
    bool sawDenormalsAreZero() const noexcept { return denormalsAreZero; }
    void clearRecord() noexcept;

    int prepareCount = 0;    // OnPrepare calls
    int unprepareCount = 0;  // OnUnprepare calls
    int midiCount = 0;       // OnMidi calls

    // Call sequence shared by every recording module; reset by tests that check order.
    static void resetSequence() noexcept;

protected:
    // What the module does to the block after recording it; nothing here.
    virtual void transform(float** channels, int frames, int channelCount) noexcept;

private:
    int defaultChannels;                       // 1 mono, 2 stereo
    std::vector<Call> calls;                   // the calls, capacity reserved
    std::array<std::vector<float>, 2> inputs;  // per channel: values at the start of the last call
    int lastFrames = 0;                        // frames of the last call
    bool flushToZero = false;                  // FTZ was set during the last call
    bool denormalsAreZero = false;             // DAZ was set during the last call
};

// Records and passes two channels through unchanged.
class StereoPassThrough : public RecordingModule {
public:
    explicit StereoPassThrough(tmn::ModuleHost* engine) : RecordingModule(engine, 2) {}
};

// Records and passes one channel through unchanged.
class MonoPassThrough : public RecordingModule {
public:
    explicit MonoPassThrough(tmn::ModuleHost* engine) : RecordingModule(engine, 1) {}
};

// A stereo module "test_gain" multiplying by its factor, the float parameter id 0. Its preset data is the factor
// (4 bytes, little-endian float); its defaults restore the factor it was made with.
class GainModule : public RecordingModule {
public:
    static constexpr int kFactorId = 0;
    static constexpr int kPresetBytes = 4;
    GainModule(tmn::ModuleHost* engine, float factor);
    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue) override;
    void OnSetPreset(const void* data, int size) override;
    int OnGetPresetSize() override;
    std::vector<std::uint8_t> OnGetPreset() override;
    std::string OnGetName() override;

protected:
    void transform(float** channels, int frames, int channelCount) noexcept override;

private:
    float startFactor;  // the factor it was made with: its defaults
    float factor;       // the gain applied
};

// A pass-through module that knows the switch id 19 and the int id 14.
class SwitchAndIntModule : public RecordingModule {
public:
    static constexpr int kSwitchId = 19;
    static constexpr int kIntId = 14;
    explicit SwitchAndIntModule(tmn::ModuleHost* engine) : RecordingModule(engine, 2) {}
    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue) override;

    int setCalls = 0;          // OnSetParameter calls seen
    bool switchValue = false;  // the stored switch
    int intValue = 0;          // the stored int
};

// A pass-through module with a recognisable preset block: byte i holds kFirstByte + i; kept by OnSetPreset.
class PresetBlockModule : public RecordingModule {
public:
    static constexpr int kPresetBytes = 24;
    static constexpr std::uint8_t kFirstByte = 0xA0;
    explicit PresetBlockModule(tmn::ModuleHost* engine);
    void OnSetPreset(const void* data, int size) override;
    int OnGetPresetSize() override;
    std::vector<std::uint8_t> OnGetPreset() override;
    std::string OnGetName() override;

    std::array<std::uint8_t, kPresetBytes> block{};  // the preset data
};

}  // namespace tmn::test
