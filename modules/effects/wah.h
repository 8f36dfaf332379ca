#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "modules/family/layout_module.h"

// The 112-byte preset-data block of wah (little-endian).
struct WahPresetData {
    float lowFrequency;         // id 11, F0 in Hz
    float lowQ;                 // id 13
    float highFrequency;        // id 15, F1 in Hz
    float highQ;                // id 17
    std::int32_t mode;          // id 185: 0 oscillator, 1 pedal, 2 envelope sweep, 3 envelope follower
    std::int32_t filterType;    // id 14: 0 low pass, 1 band pass, 2 high pass
    float oscillatorRate;       // amount of mode 0 (id 186)
    float pedalPosition;        // amount of mode 1, 0-10
    float sensitivity;          // amount of mode 2
    float followerGain;         // amount of mode 3
    float overtones;            // id 178, 0-10
    float mix;                  // id 141, dry/wet in percent
    std::uint8_t reserved[64];  // zero, kept
};
static_assert(std::is_standard_layout_v<WahPresetData>);
static_assert(sizeof(WahPresetData) == 112);
static_assert(offsetof(WahPresetData, lowFrequency) == 0);
static_assert(offsetof(WahPresetData, lowQ) == 4);
static_assert(offsetof(WahPresetData, highFrequency) == 8);
static_assert(offsetof(WahPresetData, highQ) == 12);
static_assert(offsetof(WahPresetData, mode) == 16);
static_assert(offsetof(WahPresetData, filterType) == 20);
static_assert(offsetof(WahPresetData, oscillatorRate) == 24);
static_assert(offsetof(WahPresetData, pedalPosition) == 28);
static_assert(offsetof(WahPresetData, sensitivity) == 32);
static_assert(offsetof(WahPresetData, followerGain) == 36);
static_assert(offsetof(WahPresetData, overtones) == 40);
static_assert(offsetof(WahPresetData, mix) == 44);
static_assert(offsetof(WahPresetData, reserved) == 48);

// The swept filter: a position between 0 and 1 per channel picks one of 1000 precomputed biquads between a lower and
// an upper frequency and Q; an oscillator, a pedal, an envelope-pushed sweep or an envelope follower moves it. An
// overtone path adds a soft-clipped band pass at twice the frequency. Mono by default.
// The tables are members from construction: a rebuild (a set of 11, 13, 14, 15 or 17, mappable, so possibly on the
// host's audio thread) writes into them without allocating, at 44100 Hz until the first preparation. OnProcess runs
// on the audio thread, everything else on the GUI thread or in a mapped set, all under engineLock.
class wah : public tmn::LayoutModule {
public:
    static constexpr int kLowFrequencyId = 11;
    static constexpr int kLowQId = 13;
    static constexpr int kFilterTypeId = 14;
    static constexpr int kHighFrequencyId = 15;
    static constexpr int kHighQId = 17;
    static constexpr int kMixId = 141;
    static constexpr int kOvertonesId = 178;
    static constexpr int kModeId = 185;
    static constexpr int kAmountId = 186;

    static constexpr int kRows = 1000;
    // A table row: normalised biquad coefficients b0, b1, b2 (with the design's level), a1, a2.
    using Row = std::array<float, 5>;

    explicit wah(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live state, read-only, for tests and benchmarks.
    const Row& mainRow(int k) const noexcept { return mainTable[static_cast<std::size_t>(k)]; }
    const Row& overtoneRow(int k) const noexcept { return overtoneTable[static_cast<std::size_t>(k)]; }
    float position(int channel) const noexcept { return positions[channel]; }
    float direction(int channel) const noexcept { return directions[channel]; }
    float oscillatorStep() const noexcept { return step; }
    float pedalTarget() const noexcept { return target; }
    float sweepSensitivity() const noexcept { return pushFactor; }
    float followerFactor() const noexcept { return follow; }
    float overtoneShare() const noexcept { return overtone; }
    float wetGain() const noexcept { return wet; }
    float dryGain() const noexcept { return dry; }
    float tableRate() const noexcept { return designRate; }
    const qwxGenfilter& envelopeFilter() const noexcept { return envelope; }
    // The table row a position selects: floor(position x 1000) within 0..999; NaN gives row 0.
    static int rowOf(float position) noexcept;

protected:
    void applyFloat(int id, float value) override;
    void applyInt(int id, std::int32_t value) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;

private:
    // Direct-form-I state of one biquad.
    struct BiquadState {
        float x1 = 0.0f;  // x[n-1]
        float x2 = 0.0f;  // x[n-2]
        float y1 = 0.0f;  // y[n-1]
        float y2 = 0.0f;  // y[n-2]
    };

    void rebuildTables() noexcept;
    // Clears every filter state: a new sweep starts from rest, since the old state run through far other coefficients
    // rings far above full scale, and knob jumps in a row pump it higher each time.
    void restartFilters() noexcept;
    // The offset of the amount field the stored mode selects (mode 0's for a mode outside 0..3).
    int amountOffset() const noexcept;
    // Moves the channel's position one sample and answers it (mode 2: the decayed value).
    float advancePosition(float x, int channel) noexcept;
    float filtered(float x, int channel, int row) noexcept;
    static float runRow(const Row& row, BiquadState& s, float x) noexcept;

    WahPresetData data{};                    // the preset-data block
    std::array<Row, kRows> mainTable{};      // table A: the main filter
    std::array<Row, kRows> overtoneTable{};  // table B: the overtone band pass at twice the frequency
    qwxGenfilter mainDesign;                 // computes table A; holds the main state of modes 1..3
    qwxGenfilter overtoneDesign;             // computes table B; holds the overtone state of modes 1..3
    qwxGenfilter envelope;                   // 10 Hz low pass of |x| for modes 2 and 3
    float designRate = 44100.0f;             // rate the tables are designed at: 44100 Hz until prepared
    int activeMode = 0;                      // stored mode, 0 when outside 0..3
    float positions[2] = {0.0f, 0.0f};       // sweep position per channel
    float directions[2] = {1.0f, 1.0f};      // +1 or -1 per channel (modes 0 and 2)
    BiquadState mainStates[2];               // mode 0: table A state per channel
    BiquadState overtoneStates[2];           // mode 0: table B state per channel
    float step = 0.0f;                       // mode 0: position change per sample
    float target = 0.0f;                     // mode 1: pedal target position
    float pushFactor = 0.0f;                 // mode 2: sensitivity per sample
    float follow = 0.0f;                     // mode 3: follower gain
    float overtone = 0.0f;                   // overtones x 0.1
    float wet = 1.0f;                        // mix x 0.01
    float dry = 0.0f;                        // 1 - wet
};
