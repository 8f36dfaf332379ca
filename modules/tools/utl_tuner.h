#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/windowed_spectrum.h"
#include "modules/family/layout_module.h"
#include "modules/tools/note_table.h"

// The 48-byte preset-data block of utl_tuner (little-endian).
struct UtlTunerPresetData {
    double referencePitch;      // id 177, Hz of A
    std::int32_t mute;          // id 19, switch word: on silences the output
    std::uint8_t reserved[36];  // zero, kept
};
static_assert(std::is_standard_layout_v<UtlTunerPresetData>);
static_assert(sizeof(UtlTunerPresetData) == 48);
static_assert(offsetof(UtlTunerPresetData, referencePitch) == 0);
static_assert(offsetof(UtlTunerPresetData, mute) == 8);
static_assert(offsetof(UtlTunerPresetData, reserved) == 12);

// The chromatic tuner: every 8192 samples of channel 0 a spectrum gives a coarse estimate of the fundamental, which
// tunes a narrow band pass; the band-passed signal's upward zero crossings give the period, whose smoothed frequency
// is mapped to the nearest of 96 notes and its deviation in cents. It measures and mutes only while it has a panel;
// otherwise it does nothing at all. The panel polls note, cents and clarity through the locked accessors and reads
// note names from the table without the lock.
class utl_tuner : public tmn::LayoutModule {
public:
    static constexpr int kMuteId = 19;
    static constexpr int kIgnoredSwitchId = 20;
    static constexpr int kCentsId = 175;
    static constexpr int kNoteId = 176;
    static constexpr int kReferenceId = 177;
    static constexpr int kClarityId = 204;
    static constexpr int kAnalysisLength = 8192;

    explicit utl_tuner(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The name of a note index: "" outside 0..95. Any thread, without the lock: the names never change.
    const char* noteName(int index) const noexcept { return notes.name(index); }

    // Test hook: restarts the running sample count of channel 0 at the count, for runs that would otherwise need
    // minutes of audio. Call it after preparation and before the first crossing. Test thread, no audio running.
    void startSampleCountAt(std::int64_t count) noexcept { sampleCount = count; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    float readFloat(int id) override;
    std::int32_t readInt(int id) override;
    void prepareBlocks(float rate) override;

private:
    void measure(const float* samples, int frames) noexcept;
    void analyseSpectrum() noexcept;
    int strongestComponent() noexcept;
    void detectCrossing(float bandPassed) noexcept;

    UtlTunerPresetData data{};
    tmn::NoteTable notes{false};      // the 96 notes at the stored reference
    qwxGenfilter lowPass;             // 600 Hz, before the high pass
    qwxGenfilter highPass;            // 80 Hz, feeds the capture and the band pass
    qwxGenfilter bandPass;            // Q 5 at the coarse frequency, feeds the crossing detector
    tmn::WindowedSpectrum spectrum;   // 8192-point Hann-windowed spectrum of the capture
    std::vector<float> capture;       // the high-passed samples of channel 0 since the last analysis
    int captured = 0;                 // samples in the capture
    std::vector<float> searchValues;  // working copy of the real parts that the component search overwrites
    float rate = 44100.0f;            // processing rate, Hz
    std::int64_t sampleCount = 0;     // samples of channel 0 since preparation
    double lastCrossing = -1.0;       // sample position of the last upward crossing; below 0 before the first
    float previousBandPassed = 1.0f;  // the band pass's previous output
    double smoothedFrequency = 80.0;  // Hz, a tenth of the way to each new period's frequency
    float coarseFrequency = 10.0f;    // Hz, from the last spectrum
    std::int32_t note = -1;           // index of the detected note, -1 for none
    float cents = 0.0f;               // deviation from the detected note; 0 without one
    float clarity = 0.0f;             // ln(1 + magnitude at the component / magnitude at half its frequency)
    bool muted = false;               // switch 19
};
