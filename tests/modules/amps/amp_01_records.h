/*
 * Names the byte offset of each record in Amp01PresetData, computed by offsetof. Tests use these
 * offsets to reach a record with record<T>(offset) or liveTube(offset), and to write raw words
 * into a preset block at the matching place.
 */
#pragma once

#include <cstddef>

#include "modules/amps/amp_01.h"

// Offsets of amp_01's stored records, taken from its struct, as the record and live-object accessors take them.
namespace tmn::test {

inline constexpr int kAmp01InputFilter = offsetof(Amp01PresetData, inputFilter);
inline constexpr int kAmp01OutputEqualiser = offsetof(Amp01PresetData, outputEqualiser);
inline constexpr int kAmp01Tonestack = offsetof(Amp01PresetData, tonestack);
inline constexpr int kAmp01Character = offsetof(Amp01PresetData, character);
inline constexpr int kAmp01TriodeLowPass = offsetof(Amp01PresetData, triodeLowPass);
inline constexpr int kAmp01Diode = offsetof(Amp01PresetData, diode);
inline constexpr int kAmp01Preamp1 = offsetof(Amp01PresetData, preamp1);
inline constexpr int kAmp01Preamp2 = offsetof(Amp01PresetData, preamp2);
inline constexpr int kAmp01Power = offsetof(Amp01PresetData, power);
inline constexpr int kAmp01Supply = offsetof(Amp01PresetData, supply);
inline constexpr int kAmp01Transformer = offsetof(Amp01PresetData, transformer);
// The size of the whole struct in bytes; every offset above is smaller than it.
inline constexpr int kAmp01BlockBytes = sizeof(Amp01PresetData);

}  // namespace tmn::test
