#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/foundation/genfilter.h"
#include "modules/family/preset_layout.h"

namespace tmn {

// The parameter ids of one equaliser band.
struct EqualiserBandIds {
    int frequency;    // Hz, float
    int gain;         // dB, float
    int q;            // float
    int type;         // filter type, int32
    int enable;       // switch
    int secondOrder;  // switch: biquad when on, first-order section when off
};

// Bands 1 to 8; fx_01 answers the first three.
inline constexpr std::array<EqualiserBandIds, 8> kEqualiserBandIds{{
    {11, 12, 13, 14, 61, 73},
    {15, 16, 17, 18, 62, 74},
    {64, 65, 66, 67, 63, 75},
    {77, 78, 79, 80, 76, 81},
    {83, 84, 85, 86, 82, 87},
    {89, 90, 91, 92, 88, 93},
    {95, 96, 97, 98, 94, 99},
    {101, 102, 103, 104, 100, 105},
}};

// Fields of one band in the layout table: enable, second order, the record and its four parameter views.
inline constexpr int kFieldsPerBand = 7;

// The layout of an equaliser block whose struct holds the arrays enabled, secondOrder and bands (GenfilterSettings),
// one entry per band: bands off, second order on, each record with its coded default. Offsets come from offsetof.
template <class Data, std::size_t Bands>
constexpr std::array<LayoutField, kFieldsPerBand * Bands> equaliserLayout(
    const std::array<GenfilterDefaults, Bands>& defaults) {
    std::array<LayoutField, kFieldsPerBand * Bands> fields{};
    for (std::size_t k = 0; k < Bands; ++k) {
        const EqualiserBandIds& ids = kEqualiserBandIds[k];
        const int word = static_cast<int>(k * sizeof(std::int32_t));
        const int record = static_cast<int>(offsetof(Data, bands) + k * sizeof(GenfilterSettings));
        std::size_t i = k * kFieldsPerBand;
        fields[i++] =
            switchField(FieldAt<std::int32_t>{static_cast<int>(offsetof(Data, enabled)) + word}, ids.enable, false);
        fields[i++] = switchField(FieldAt<std::int32_t>{static_cast<int>(offsetof(Data, secondOrder)) + word},
                                  ids.secondOrder, true);
        fields[i++] = genfilterRecord(FieldAt<GenfilterSettings>{record}, defaults[k]);
        fields[i++] =
            floatView(FieldAt<float>{record + static_cast<int>(offsetof(GenfilterSettings, frequency))}, ids.frequency);
        fields[i++] = floatView(FieldAt<float>{record + static_cast<int>(offsetof(GenfilterSettings, gain))}, ids.gain);
        fields[i++] = floatView(FieldAt<float>{record + static_cast<int>(offsetof(GenfilterSettings, q))}, ids.q);
        fields[i++] = layoutField<FieldType::Int32>(
            FieldAt<std::int32_t>{record + static_cast<int>(offsetof(GenfilterSettings, type))}, ids.type, NoDefault{},
            {});
    }
    return fields;
}

// Which part of a band an id names: the band's index and the id's role, or band -1.
struct EqualiserBandId {
    int band;                     // 0-based, -1 when no band of the first `bands` has the id
    int EqualiserBandIds::*role;  // the member of kEqualiserBandIds that holds it
};
constexpr EqualiserBandId findEqualiserBandId(int id, int bands) noexcept {
    constexpr std::array<int EqualiserBandIds::*, 6> roles{
        &EqualiserBandIds::frequency, &EqualiserBandIds::gain,   &EqualiserBandIds::q,
        &EqualiserBandIds::type,      &EqualiserBandIds::enable, &EqualiserBandIds::secondOrder};
    for (int k = 0; k < bands; ++k) {
        for (int EqualiserBandIds::*role : roles) {
            if (kEqualiserBandIds[static_cast<std::size_t>(k)].*role == id) {
                return {k, role};
            }
        }
    }
    return {-1, nullptr};
}

// A set of a band's float or type parameter, applied to one of its filters: each setter recomputes when the value
// changed.
inline void applyEqualiserBandValue(qwxGenfilter& filter, int EqualiserBandIds::*role, float value) noexcept {
    if (role == &EqualiserBandIds::frequency) {
        filter.setFrequency(value);
    } else if (role == &EqualiserBandIds::gain) {
        filter.setGainDb(value);
    } else if (role == &EqualiserBandIds::q) {
        filter.setQ(value);
    }
}

// One band on one sample: the unflushed biquad, or the first-order section.
inline float equaliserBandStep(qwxGenfilter& filter, int channel, float v, bool secondOrder) noexcept {
    return secondOrder ? filter.processSample(channel, v) : filter.processFirstOrder(channel, v);
}

}  // namespace tmn
