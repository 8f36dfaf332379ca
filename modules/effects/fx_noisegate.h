#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "modules/family/layout_module.h"

// The 176-byte preset-data block of fx_noisegate (little-endian).
struct FxNoisegatePresetData {
    float range;                 // id 45, band 1's range, 0-10
    float reservedOne1;          // kept, 1
    float reservedOne2;          // kept, 1
    float customFrequency;       // id 172, band 4's frequency in Hz
    float threshold1;            // id 168, band 1's threshold knob 0-10 (-infinity after learning on silence)
    float threshold2;            // id 169
    float threshold3;            // id 170
    float threshold4;            // id 171
    float reservedCut;           // kept, -24
    float cut2;                  // id 16, band 2's cut in dB
    float cut3;                  // id 65, band 3's cut in dB
    float cut4;                  // id 78, band 4's cut in dB
    std::uint8_t reserved[128];  // zero, kept
};
static_assert(std::is_standard_layout_v<FxNoisegatePresetData>);
static_assert(sizeof(FxNoisegatePresetData) == 176);
static_assert(offsetof(FxNoisegatePresetData, range) == 0);
static_assert(offsetof(FxNoisegatePresetData, reservedOne1) == 4);
static_assert(offsetof(FxNoisegatePresetData, reservedOne2) == 8);
static_assert(offsetof(FxNoisegatePresetData, customFrequency) == 12);
static_assert(offsetof(FxNoisegatePresetData, threshold1) == 16);
static_assert(offsetof(FxNoisegatePresetData, threshold4) == 28);
static_assert(offsetof(FxNoisegatePresetData, reservedCut) == 32);
static_assert(offsetof(FxNoisegatePresetData, cut2) == 36);
static_assert(offsetof(FxNoisegatePresetData, cut4) == 44);
static_assert(offsetof(FxNoisegatePresetData, reserved) == 48);

// A noise filter of four bands in series. Each band watches the signal minus its detector filter's output and, as that
// falls below the band's threshold, moves its gate filter toward the closed end of a table of 1000 precomputed
// biquads: band 1 a low pass against hiss, band 2 a 750 Hz cut, band 3 a 200 Hz low shelf against hum, band 4 a cut at
// a custom frequency. Learning takes the thresholds from the present envelopes; a new custom frequency plays band 4's
// detector filter alone for two seconds. Mono by default.
class fx_noisegate : public tmn::LayoutModule {
public:
    static constexpr int kCut2Id = 16;
    static constexpr int kRangeId = 45;
    static constexpr int kLearnId = 48;
    static constexpr int kCut3Id = 65;
    static constexpr int kCut4Id = 78;
    static constexpr int kThreshold1Id = 168;  // 169, 170, 171 for bands 2 to 4
    static constexpr int kCustomFrequencyId = 172;

    static constexpr int kBands = 4;
    static constexpr int kTableEntries = 1000;

    // The normalised biquad coefficients of one gate-table entry.
    struct GateCoefficients {
        float b0;
        float b1;
        float b2;
        float a1;
        float a2;
    };

    explicit fx_noisegate(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The band's envelope relative to its threshold, capped at 1 (band 0..3, channel 0..1). Written by the audio
    // thread, read by the panel on the GUI thread without the lock.
    float bandLevel(int band, int channel) const noexcept {
        return levels[band][channel].load(std::memory_order_relaxed);
    }
    // Samples left of the custom-frequency audition; -1 when idle. Written by the audio thread and by a set of the
    // custom frequency, read by the panel on the GUI thread without the lock.
    std::int32_t holdCounter() const noexcept { return audition.load(std::memory_order_relaxed); }

    // Derived values and live blocks, read-only, for tests (under the lock).
    float threshold(int band) const noexcept { return thresholds[band]; }
    float inverseThreshold(int band) const noexcept { return inverseThresholds[band]; }
    float envelopeCoefficient(int band) const noexcept { return envelopeCoefficients[band]; }
    float envelope(int band, int channel) const noexcept { return envelopes[band][channel]; }
    const GateCoefficients& gateEntry(int band, int entry) const noexcept { return gateTables[band][entry]; }
    const qwxGenfilter& detectorFilter(int band, int channel) const noexcept { return detectors[band][channel]; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    bool readSwitch(int id) override;
    void prepareBlocks(float rate) override;

private:
    void setThreshold(int band, float knob) noexcept;
    void rebuildTable(int band) noexcept;
    void rebuildAllTables() noexcept;
    void setCustomDetectors(float frequency) noexcept;
    void learnThresholds();
    // Band 4's detector filter alone on the first frames of the channel.
    void audition4(float* samples, int channel, int frames) noexcept;
    void gate(float* samples, int channel, int first, int frames) noexcept;

    using GateTable = std::array<GateCoefficients, kTableEntries>;

    FxNoisegatePresetData data{};                                // the preset-data block
    std::array<GateTable, kBands> gateTables{};                  // per band, entry 0 closed .. 999 open
    qwxGenfilter detectors[kBands][2];                           // detector filter per band and channel
    qwxGenfilter gateStates[kBands][2];                          // gate biquad history per band and channel (slot 0)
    float thresholds[kBands] = {};                               // T per band
    float inverseThresholds[kBands] = {1.0f, 1.0f, 1.0f, 1.0f};  // 1 / T, or 1 when T is not above 0
    float envelopeCoefficients[kBands] = {};                     // k per band at the processing rate
    float envelopes[kBands][2] = {};                             // E per band and channel
    std::atomic<float> levels[kBands][2];                        // N per band and channel, for the panel
    std::atomic<std::int32_t> audition{-1};                      // samples of audition left, -1 idle
};
