#pragma once

#include <array>
#include <cstddef>

#include "gui/panels/tables/effect_rows.h"
#include "modules/effects/equaliser_bands.h"

// The rows of the equaliser faces: every band is the same six controls (frequency, Q, gain, filter type, band on,
// second order) bound to that band's ids, band after band from band 1. Display-free.
namespace tmn::panels {

// The controls of one band, in field order.
enum class EqualiserRole { Frequency, Q, Gain, Type, Enable, Order };
inline constexpr std::size_t kEqualiserRowsPerBand = 6;
// The small rack switch of a band's on and second-order buttons.
inline constexpr int kBandSwitchType = 35;

// The band (0-based) and role of the table row at index.
struct EqualiserRowPlace {
    std::size_t band;
    EqualiserRole role;
};
constexpr EqualiserRowPlace equaliserRowPlace(std::size_t index) {
    return {index / kEqualiserRowsPerBand, static_cast<EqualiserRole>(index % kEqualiserRowsPerBand)};
}

// Whether a band's frequency, gain, Q and type knobs and its order button are usable: only while both the band and
// the module are on. The band's on button is never greyed.
constexpr bool equaliserBandUsable(bool bandOn, bool moduleOn) { return bandOn && moduleOn; }

namespace detail {

// Resource names and captions by band and role.
inline constexpr const char* kEqualiserResources[8][kEqualiserRowsPerBand] = {
    {"IDS_EQ1_FREQ", "IDS_EQ1_Q", "IDS_EQ1_DB", "IDS_EQ1_TYPE", "IDS_EQ1_ENABLE", "IDS_EQ1_ORDER"},
    {"IDS_EQ2_FREQ", "IDS_EQ2_Q", "IDS_EQ2_DB", "IDS_EQ2_TYPE", "IDS_EQ2_ENABLE", "IDS_EQ2_ORDER"},
    {"IDS_EQ3_FREQ", "IDS_EQ3_Q", "IDS_EQ3_DB", "IDS_EQ3_TYPE", "IDS_EQ3_ENABLE", "IDS_EQ3_ORDER"},
    {"IDS_EQ4_FREQ", "IDS_EQ4_Q", "IDS_EQ4_DB", "IDS_EQ4_TYPE", "IDS_EQ4_ENABLE", "IDS_EQ4_ORDER"},
    {"IDS_EQ5_FREQ", "IDS_EQ5_Q", "IDS_EQ5_DB", "IDS_EQ5_TYPE", "IDS_EQ5_ENABLE", "IDS_EQ5_ORDER"},
    {"IDS_EQ6_FREQ", "IDS_EQ6_Q", "IDS_EQ6_DB", "IDS_EQ6_TYPE", "IDS_EQ6_ENABLE", "IDS_EQ6_ORDER"},
    {"IDS_EQ7_FREQ", "IDS_EQ7_Q", "IDS_EQ7_DB", "IDS_EQ7_TYPE", "IDS_EQ7_ENABLE", "IDS_EQ7_ORDER"},
    {"IDS_EQ8_FREQ", "IDS_EQ8_Q", "IDS_EQ8_DB", "IDS_EQ8_TYPE", "IDS_EQ8_ENABLE", "IDS_EQ8_ORDER"},
};
inline constexpr const char* kEqualiserCaptions[8][kEqualiserRowsPerBand] = {
    {"Freq 1", "Q 1", "Gain 1", "Type 1", "Band 1", "2nd"}, {"Freq 2", "Q 2", "Gain 2", "Type 2", "Band 2", "2nd"},
    {"Freq 3", "Q 3", "Gain 3", "Type 3", "Band 3", "2nd"}, {"Freq 4", "Q 4", "Gain 4", "Type 4", "Band 4", "2nd"},
    {"Freq 5", "Q 5", "Gain 5", "Type 5", "Band 5", "2nd"}, {"Freq 6", "Q 6", "Gain 6", "Type 6", "Band 6", "2nd"},
    {"Freq 7", "Q 7", "Gain 7", "Type 7", "Band 7", "2nd"}, {"Freq 8", "Q 8", "Gain 8", "Type 8", "Band 8", "2nd"},
};

// The filter types that have a name (qwxGenfilter::typeName).
inline constexpr float kFirstNamedType = 1.0f;
inline constexpr float kLastNamedType = 7.0f;

constexpr ControlRow equaliserRow(std::size_t band, EqualiserRole role) {
    const EqualiserBandIds& ids = kEqualiserBandIds[band];
    const auto r = static_cast<std::size_t>(role);
    const char* resource = kEqualiserResources[band][r];
    const char* caption = kEqualiserCaptions[band][r];
    switch (role) {
    case EqualiserRole::Frequency:
        return tapered(valueKnob(resource, ids.frequency, caption, kSmallKnobType, "%.0f Hz"), kFrequencyTaper);
    case EqualiserRole::Q:
        return tapered(valueKnob(resource, ids.q, caption, kSmallKnobType, "Q %.2f"), kGentleTaper);
    case EqualiserRole::Gain:
        return valueKnob(resource, ids.gain, caption, kSmallKnobType, "%+.1f dB");
    case EqualiserRole::Type: {
        ControlRow type = rangedKnob(resource, ids.type, caption, kSmallKnobType, "", kFirstNamedType, kLastNamedType);
        type.binding = Binding::Integer;
        return type;
    }
    case EqualiserRole::Enable: {
        ControlRow enable = switchButton(resource, ids.enable, caption, kBandSwitchType);
        enable.refreshAfterSend = true;
        return enable;
    }
    case EqualiserRole::Order:
        return switchButton(resource, ids.secondOrder, caption, kBandSwitchType);
    }
    return {};
}

}  // namespace detail

// The rows of bands 1 to Bands, band after band, each band's six in field order.
template <std::size_t Bands>
constexpr std::array<ControlRow, Bands * kEqualiserRowsPerBand> equaliserRows() {
    static_assert(Bands <= kEqualiserBandIds.size());
    std::array<ControlRow, Bands * kEqualiserRowsPerBand> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EqualiserRowPlace place = equaliserRowPlace(i);
        rows[i] = detail::equaliserRow(place.band, place.role);
    }
    return rows;
}

}  // namespace tmn::panels
