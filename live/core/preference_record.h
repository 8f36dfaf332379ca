#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// The stored layout of one preferences record. A record is one block of bytes of its own size (the size field
// first); the fixed part below is followed by the value of its type, and bytes beyond the type's need are kept as
// they are. Integers are little-endian; texts are zero-padded big-endian UTF-32 blocks.

namespace tmn {

// The fixed part of a record, exactly as stored.
struct PreferenceRecordHead {
    uint32_t size;              // record size in bytes, this field included
    uint8_t name[256];          // the key, at most 63 characters
    uint8_t label[256];         // caption in the preferences dialog's list, at most 63 characters
    uint8_t description[1024];  // at most 255 characters
    int32_t category;           // the dialog's category; the store writes 0
    int32_t valueType;          // one of PreferenceType
    int32_t editorKind;         // one of PreferenceEditor
    uint8_t hint[128];          // extra line or check-box caption, at most 31 characters
};
static_assert(sizeof(PreferenceRecordHead) == 1680);
static_assert(offsetof(PreferenceRecordHead, size) == 0);
static_assert(offsetof(PreferenceRecordHead, name) == 4);
static_assert(offsetof(PreferenceRecordHead, label) == 260);
static_assert(offsetof(PreferenceRecordHead, description) == 516);
static_assert(offsetof(PreferenceRecordHead, category) == 1540);
static_assert(offsetof(PreferenceRecordHead, valueType) == 1544);
static_assert(offsetof(PreferenceRecordHead, editorKind) == 1548);
static_assert(offsetof(PreferenceRecordHead, hint) == 1552);

// Where the value starts.
inline constexpr std::size_t kPreferenceValueOffset = sizeof(PreferenceRecordHead);

namespace PreferenceType {
inline constexpr int32_t Integer = 1;  // int32 value, minimum, maximum
inline constexpr int32_t Int64 = 2;
inline constexpr int32_t Switch = 3;  // int32, 2006 = on
inline constexpr int32_t Float = 4;
inline constexpr int32_t Double = 5;
inline constexpr int32_t Colour = 6;  // red, green, blue bytes
inline constexpr int32_t Text = 7;    // 2048-byte text block
}  // namespace PreferenceType

namespace PreferenceEditor {
inline constexpr int32_t None = 1;
inline constexpr int32_t Text = 2;          // a 200-pixel text field and its Apply button
inline constexpr int32_t ShortText = 3;     // the same with an 80-pixel field
inline constexpr int32_t CheckBox = 4;      // captioned with the hint
inline constexpr int32_t Colour = 5;        // a colour swatch
inline constexpr int32_t PanelFactory = 6;  // a panel made by a function; exists only in memory
}  // namespace PreferenceEditor

// Sizes of the records the store makes, and of the text value.
inline constexpr uint32_t kIntegerRecordSize = 1692;
inline constexpr uint32_t kTextRecordSize = 3728;
inline constexpr std::size_t kTextValueBlockSize = 2048;

// The least size a record of this value type needs; unknown types need only the fixed part.
constexpr uint32_t preferenceRecordNeed(int32_t valueType) {
    switch (valueType) {
    case PreferenceType::Integer:
        return kIntegerRecordSize;
    case PreferenceType::Int64:
    case PreferenceType::Double:
        return kPreferenceValueOffset + 8;
    case PreferenceType::Switch:
    case PreferenceType::Float:
        return kPreferenceValueOffset + 4;
    case PreferenceType::Colour:
        return kPreferenceValueOffset + 3;
    case PreferenceType::Text:
        return kTextRecordSize;
    default:
        return kPreferenceValueOffset;
    }
}

// A little-endian field of a record's bytes; the caller has checked that it lies within them.
template <typename T>
T recordField(std::span<const uint8_t> bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <typename T>
void setRecordField(std::span<uint8_t> bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace tmn
