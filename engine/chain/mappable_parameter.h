#pragma once

#include <cstdint>

// One row of the mappable parameter table, indexed by parameter id.
struct mappableParameter {
    const char* name = nullptr;  // display name; null in an empty row
    float minimum = 0.0f;        // the value MIDI data 0 maps to (continuous rows only)
    float maximum = 0.0f;        // the value MIDI data 127 maps to (continuous rows only)
    int32_t kind = 0;            // one of the kinds below
};

namespace tmn {

inline constexpr int kParameterTableSize = 512;

// Kinds of parameter-table rows.
inline constexpr int32_t kParameterEmpty = 0;
inline constexpr int32_t kParameterIntChoice = 1;
inline constexpr int32_t kParameterContinuous = 2;
inline constexpr int32_t kParameterSwitch = 4;

// The engine's own parameter ids, in dB.
inline constexpr int kOutputLevelId = 28;
inline constexpr int kInputLevelId = 202;
// The range of both levels in the parameter table, dB.
inline constexpr float kLowestLevelDb = -32.0f;
inline constexpr float kHighestLevelDb = 32.0f;

}  // namespace tmn
