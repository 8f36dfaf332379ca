/*
 * Implements ByteReader's reads as thin wrappers over take, the one place that checks bounds,
 * advances the offset and sets the failure mark. Typed reads copy sizeof(T) bytes with memcpy, so
 * the data needs no alignment, and zero their output on failure. readBytes, viewBytes and skip
 * also go through take, while seek sets the offset directly after its own bound check.
 */
#include "engine/files/byte_reader.h"

#include <bit>
#include <cstring>

#include "platform/endianness.h"

namespace tmn {

bool ByteReader::take(std::size_t count, const uint8_t*& at) noexcept {
    // Comparing with remaining() rather than computing offset + count cannot overflow for a huge
    // count; with 3 bytes left a count of 4 fails and the offset stays where it was.
    if (count > remaining()) {
        anyFailure = true;
        return false;
    }
    at = data.data() + offset;
    offset += count;
    return true;
}

template <typename T>
bool ByteReader::readLittle(T& value) noexcept {
    const uint8_t* at = nullptr;
    if (!take(sizeof(T), at)) {
        value = T{};
        return false;
    }
    std::memcpy(&value, at, sizeof(T));
    return true;
}

bool ByteReader::readU8(uint8_t& value) noexcept { return readLittle(value); }
bool ByteReader::readU16(uint16_t& value) noexcept { return readLittle(value); }
bool ByteReader::readU32(uint32_t& value) noexcept { return readLittle(value); }
bool ByteReader::readU64(uint64_t& value) noexcept { return readLittle(value); }
bool ByteReader::readI16(int16_t& value) noexcept { return readLittle(value); }
bool ByteReader::readI32(int32_t& value) noexcept { return readLittle(value); }
bool ByteReader::readI64(int64_t& value) noexcept { return readLittle(value); }
bool ByteReader::readF32(float& value) noexcept { return readLittle(value); }
bool ByteReader::readF64(double& value) noexcept { return readLittle(value); }

bool ByteReader::readU32BigEndian(uint32_t& value) noexcept {
    // Reads the word as readU32 does, then reverses its four bytes; on failure readLittle has
    // already set the value to 0.
    if (!readLittle(value)) return false;
    value = __builtin_bswap32(value);
    return true;
}

bool ByteReader::readBytes(std::span<uint8_t> out) noexcept {
    const uint8_t* at = nullptr;
    if (!take(out.size(), at)) {
        // The memset and memcpy calls are skipped for an empty span, whose data pointer may be
        // null.
        if (!out.empty()) std::memset(out.data(), 0, out.size());
        return false;
    }
    if (!out.empty()) std::memcpy(out.data(), at, out.size());
    return true;
}

bool ByteReader::viewBytes(std::size_t count, std::span<const uint8_t>& view) noexcept {
    const uint8_t* at = nullptr;
    if (!take(count, at)) {
        view = {};
        return false;
    }
    view = std::span<const uint8_t>(at, count);
    return true;
}

bool ByteReader::skip(std::size_t count) noexcept {
    const uint8_t* at = nullptr;
    return take(count, at);
}

bool ByteReader::seek(std::size_t position) noexcept {
    // A position equal to the size is allowed and leaves nothing to read; only positions past it
    // fail.
    if (position > data.size()) {
        anyFailure = true;
        return false;
    }
    offset = position;
    return true;
}

}  // namespace tmn
