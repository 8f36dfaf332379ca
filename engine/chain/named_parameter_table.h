#pragma once

#include <cstdint>
#include <span>

namespace tmn {

// One named row of the mappable parameter table: what MIDI data 0 and 127 map to and how the value is read.
struct NamedParameterRow {
    int32_t id;        // parameter id
    const char* name;  // display name
    float minimum;     // value of MIDI data 0
    float maximum;     // value of MIDI data 127
    int32_t kind;      // integer choice 1, continuous 2, switch 4
};

// The named rows in id order; every other id of the table is empty. Names repeat on purpose: the same name may mean
// different values for different modules.
extern const std::span<const NamedParameterRow> kNamedParameterTable;

// The named row of an id, or null.
const NamedParameterRow* findNamedParameter(int id) noexcept;

}  // namespace tmn
