#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tmn {

// Reads little-endian fields from a span of bytes it does not own. Every read checks the bytes that remain: a read
// that does not fit fails, leaves the position where it was, sets the output to zero and marks the reader failed
// (the mark stays, so a sequence of reads may be checked once at its end). It never reads past the span.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) noexcept : data(bytes) {}

    bool readU8(uint8_t& value) noexcept;
    bool readU16(uint16_t& value) noexcept;
    bool readU32(uint32_t& value) noexcept;
    bool readU64(uint64_t& value) noexcept;
    bool readI16(int16_t& value) noexcept;
    bool readI32(int32_t& value) noexcept;
    bool readI64(int64_t& value) noexcept;
    bool readF32(float& value) noexcept;
    bool readF64(double& value) noexcept;
    // A big-endian 32-bit word (name blocks and chunk ids).
    bool readU32BigEndian(uint32_t& value) noexcept;
    // Copies out.size() bytes.
    bool readBytes(std::span<uint8_t> out) noexcept;
    // A view of the next count bytes, which stays valid as long as the underlying bytes.
    bool viewBytes(std::size_t count, std::span<const uint8_t>& view) noexcept;
    bool skip(std::size_t count) noexcept;
    // Moves to an absolute position within the span.
    bool seek(std::size_t position) noexcept;

    std::size_t position() const noexcept { return offset; }
    std::size_t remaining() const noexcept { return data.size() - offset; }
    std::size_t size() const noexcept { return data.size(); }
    bool failed() const noexcept { return anyFailure; }

private:
    bool take(std::size_t count, const uint8_t*& at) noexcept;
    template <typename T>
    bool readLittle(T& value) noexcept;

    std::span<const uint8_t> data;  // the bytes read from
    std::size_t offset = 0;         // next byte to read
    bool anyFailure = false;        // some read did not fit
};

}  // namespace tmn
