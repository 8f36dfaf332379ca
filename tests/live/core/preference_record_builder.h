/*
 * Builds raw preference records byte by byte, so tests can feed the store and value code exact
 * sizes and fill patterns. preferenceRecordOfSize lays the head fields over a filled buffer, and
 * preferenceRecordBytes picks the size from the value type. The two templates read or write a
 * value at kPreferenceValueOffset.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/state/name_block.h"
#include "live/core/preference_record.h"

namespace tmn::test {

// The texts and kinds of a record built for a test.
struct PreferenceRecordFields {
    int32_t valueType = PreferenceType::Integer;
    // A plain number here, not a named editor.
    int32_t editorKind = 2;
    // Written into both the name block and the label block, so a record is found by the same text
    // it shows.
    std::string label = "label";
    int32_t category = 0;
    std::string description = {};
    std::string hint = {};
};

// A record of exactly `size` bytes (at least the fixed part): the given fields, then `fill` in every value byte.
inline std::vector<uint8_t> preferenceRecordOfSize(const PreferenceRecordFields& fields, std::size_t size,
                                                   uint8_t fill = 0) {
    // The fill also covers the head, but each head field written below overwrites its part; only
    // the gaps between fields and the value keep the fill.
    std::vector<uint8_t> bytes(size, fill);
    // Copies four bytes in host order with no alignment needs; offset plus four must lie within
    // size.
    const auto put = [&bytes](std::size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
    // The first four bytes hold the record's total length.
    put(0, static_cast<int32_t>(size));
    stringToUtf32Block(sizeof PreferenceRecordHead::name, fields.label,
                       bytes.data() + offsetof(PreferenceRecordHead, name));
    stringToUtf32Block(sizeof PreferenceRecordHead::label, fields.label,
                       bytes.data() + offsetof(PreferenceRecordHead, label));
    stringToUtf32Block(sizeof PreferenceRecordHead::description, fields.description,
                       bytes.data() + offsetof(PreferenceRecordHead, description));
    stringToUtf32Block(sizeof PreferenceRecordHead::hint, fields.hint,
                       bytes.data() + offsetof(PreferenceRecordHead, hint));
    put(offsetof(PreferenceRecordHead, category), fields.category);
    put(offsetof(PreferenceRecordHead, valueType), fields.valueType);
    put(offsetof(PreferenceRecordHead, editorKind), fields.editorKind);
    return bytes;
}

// A record of exactly the size its value type needs.
inline std::vector<uint8_t> preferenceRecordBytes(const PreferenceRecordFields& fields, uint8_t fill = 0) {
    return preferenceRecordOfSize(fields, preferenceRecordNeed(fields.valueType), fill);
}

// The record must reach kPreferenceValueOffset plus sizeof(T). memcpy reads the value without any
// alignment rule, and setPreferenceValue below writes it the same way.
template <typename T>
T preferenceValueAs(const std::vector<uint8_t>& record) {
    T value;
    std::memcpy(&value, record.data() + kPreferenceValueOffset, sizeof value);
    return value;
}

template <typename T>
void setPreferenceValue(std::vector<uint8_t>& record, T value) {
    std::memcpy(record.data() + kPreferenceValueOffset, &value, sizeof value);
}

}  // namespace tmn::test
