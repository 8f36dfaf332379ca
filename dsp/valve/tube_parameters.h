#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/stored_switch.h"

// Valve types known to the valve stage (word 0 of TubeParameters).
enum TubeType : int32_t {
    kTube6DJ8 = 0,
    kTube12AX7Syl = 1,
    kTube12AU7 = 2,
    kTube6550 = 3,
    kTube7025 = 4,
    kTube12AT7 = 5,
    kTube12AU7A = 6,
    kTubeKT88 = 7,
    kTubeEL84 = 8,
    kTube6L6GB = 9,
    kTube6L6GC = 10,
    kTube6J5 = 11,
    kTubeKT66Triode = 12,
    kTubeKT66Pentode = 13,
    kTube6V6GT = 14,
    kTubeEL34 = 15,
    kTube12AX7Sov = 16,
};

namespace tmn {

inline constexpr int32_t kTubeTypeCount = 17;

// Values of the configuration word.
inline constexpr int32_t kTubeConfigTriode = 0;
inline constexpr int32_t kTubeConfigPushPull = 2;
inline constexpr int32_t kTubeConfigSingleEnded = 3;

}  // namespace tmn

// The stored settings of one valve stage: 45 little-endian four-byte words inside a module's preset-data block,
// edited in place by the tube dialog. Resistors in kilohms, capacitors in farads unless noted.
struct TubeParameters {
    int32_t type;                 // word 0: TubeType
    float mu;                     // word 1: amplification factor
    float exponent;               // word 2: Koren exponent x
    float kg1;                    // word 3: Koren kg1
    float kp;                     // word 4: Koren kp
    float kvb;                    // word 5: Koren kvb
    float outputHighPassHz;       // word 6: corner of the output coupling filter
    int32_t characterPreset;      // word 7: 0-15, others leave the character filters as they are
    float fixedBias;              // word 8: grid bias in volts when word 11 is on (pentodes)
    float sagFactor;              // word 9: supply of row 1 = supply x this
    float supply;                 // word 10: B+ in volts
    int32_t fixedBiasSwitch;      // word 11: pentodes take the bias from word 8
    int32_t linearSwitch;         // word 12: the stage becomes a clean unity path
    float biasOffset;             // word 13: volts added to the computed bias, the sum within the grid span
    float biasPoint;              // word 14: push-pull quiescent current = (0.4 + 0.5 x this) x limit
    int32_t configuration;        // word 15: 0 triode, 2 push-pull pentode, 3 single-ended pentode
    float screenSagLeak;          // word 16: per-sample retention at 44100 Hz
    float screenSagRate;          // word 17: divided by mu
    float biasShiftAmount;        // word 18: level of the 25 Hz bias-shift filters
    float cathodeFeedbackAmount;  // word 19: scales the cathode feedback and the cathode shelf
    float headroom;               // word 20: scales the soft limit and the grid range
    float limitSoftness;          // word 21: decay per entry above the limit = sqrt(0.1 x this + 0.89)
    float rk;                     // word 22: cathode resistor
    float ck;                     // word 23: cathode bypass capacitor, microfarads
    float ra;                     // word 24: plate load
    float rp;                     // word 25: plate resistance
    float cgk;                    // word 26: grid-cathode capacitance
    float cgp;                    // word 27: grid-plate capacitance
    float rg;                     // word 28: grid stopper
    float outputLevelDb;          // word 29: output level
    int32_t millerSwitch;         // word 30: Miller feedback in the oversampled step
    int32_t unbypassedSwitch;     // word 31: the cathode resistor is unbypassed
    float inputTrimDb;            // word 32: input filters at -this, triode output character filter at +this
    int32_t reserved[12];         // words 33-44: zero, never read
};

static_assert(std::endian::native == std::endian::little, "TubeParameters is stored in native byte order");
static_assert(std::is_standard_layout_v<TubeParameters> && std::is_trivially_copyable_v<TubeParameters>);
static_assert(sizeof(TubeParameters) == 180);
static_assert(offsetof(TubeParameters, type) == 0);
static_assert(offsetof(TubeParameters, kvb) == 20);
static_assert(offsetof(TubeParameters, characterPreset) == 28);
static_assert(offsetof(TubeParameters, supply) == 40);
static_assert(offsetof(TubeParameters, linearSwitch) == 48);
static_assert(offsetof(TubeParameters, configuration) == 60);
static_assert(offsetof(TubeParameters, limitSoftness) == 84);
static_assert(offsetof(TubeParameters, ra) == 96);
static_assert(offsetof(TubeParameters, rg) == 112);
static_assert(offsetof(TubeParameters, outputLevelDb) == 116);
static_assert(offsetof(TubeParameters, millerSwitch) == 120);
static_assert(offsetof(TubeParameters, inputTrimDb) == 128);
static_assert(offsetof(TubeParameters, reserved) == 132);

namespace tmn {

// True when a stored switch word is on.
constexpr bool tubeSwitchOn(int32_t word) noexcept { return word == kSwitchOn; }

}  // namespace tmn
