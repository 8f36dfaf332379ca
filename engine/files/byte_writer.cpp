/*
 * Every write appends to the buffer vector. Typed values are copied byte for byte from memory with
 * memcpy, and big-endian words are byte-swapped before they are copied. patchU32 is the only call
 * that overwrites bytes instead of appending them.
 */
#include "engine/files/byte_writer.h"

#include <bit>
#include <cstring>

#include "platform/endianness.h"

namespace tmn {

template <typename T>
void ByteWriter::writeLittle(T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    buffer.insert(buffer.end(), bytes, bytes + sizeof(T));
}

void ByteWriter::writeU8(uint8_t value) { buffer.push_back(value); }
void ByteWriter::writeU16(uint16_t value) { writeLittle(value); }
void ByteWriter::writeU32(uint32_t value) { writeLittle(value); }
void ByteWriter::writeU64(uint64_t value) { writeLittle(value); }
void ByteWriter::writeI16(int16_t value) { writeLittle(value); }
void ByteWriter::writeI32(int32_t value) { writeLittle(value); }
void ByteWriter::writeI64(int64_t value) { writeLittle(value); }
void ByteWriter::writeF32(float value) { writeLittle(value); }
void ByteWriter::writeF64(double value) { writeLittle(value); }
void ByteWriter::writeU32BigEndian(uint32_t value) { writeLittle(__builtin_bswap32(value)); }

void ByteWriter::writeBytes(std::span<const uint8_t> bytes) { buffer.insert(buffer.end(), bytes.begin(), bytes.end()); }

void ByteWriter::writeText(std::string_view text) { buffer.insert(buffer.end(), text.begin(), text.end()); }

void ByteWriter::writeZeros(std::size_t count) { buffer.insert(buffer.end(), count, 0); }

bool ByteWriter::patchU32(std::size_t offset, uint32_t value) {
    // Checked as two comparisons so that offset + 4 is never computed and cannot overflow; with 10
    // bytes written, offset 7 leaves 3 and fails, while offset 6 succeeds.
    if (offset > buffer.size() || buffer.size() - offset < sizeof(value)) return false;
    std::memcpy(buffer.data() + offset, &value, sizeof(value));
    return true;
}

}  // namespace tmn
