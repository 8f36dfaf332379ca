#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tmn {

// Appends little-endian fields to a growing byte buffer. Not for the audio thread (it allocates).
class ByteWriter {
public:
    void writeU8(uint8_t value);
    void writeU16(uint16_t value);
    void writeU32(uint32_t value);
    void writeU64(uint64_t value);
    void writeI16(int16_t value);
    void writeI32(int32_t value);
    void writeI64(int64_t value);
    void writeF32(float value);
    void writeF64(double value);
    // A big-endian 32-bit word (name blocks and chunk ids).
    void writeU32BigEndian(uint32_t value);
    void writeBytes(std::span<const uint8_t> bytes);
    void writeText(std::string_view text);
    void writeZeros(std::size_t count);
    // Overwrites four bytes already written at offset (a size field known only later). False when they do not exist.
    bool patchU32(std::size_t offset, uint32_t value);

    std::size_t size() const { return buffer.size(); }
    const std::vector<uint8_t>& bytes() const { return buffer; }
    std::vector<uint8_t> take() { return std::move(buffer); }

private:
    template <typename T>
    void writeLittle(T value);

    std::vector<uint8_t> buffer;  // every byte written so far
};

}  // namespace tmn
