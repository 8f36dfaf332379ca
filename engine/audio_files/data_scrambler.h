#pragma once

#include <cstddef>
#include <cstdint>

namespace tmn {

// The data encoding of the factory impulse files: byte i of a "data" payload is XORed with byte i of a keystream
// drawn from xorshift32 seeded with the key index (each 32-bit output gives four bytes, lowest first). Key index 0
// leaves the bytes alone. Applying it twice restores the bytes, and the result does not depend on how the payload is
// split into pieces. Obfuscation, not security.
class DataScrambler {
public:
    explicit DataScrambler(uint32_t keyIndex) noexcept : key(keyIndex) {}

    // Scrambles (or descrambles) count bytes that lie at offset from the start of the payload.
    void apply(uint8_t* bytes, std::size_t count, int64_t offset) noexcept;

private:
    void restart() noexcept;
    void advanceTo(int64_t offset) noexcept;
    uint8_t nextByte() noexcept;

    uint32_t key;           // the key index; 0 means no scrambling
    uint32_t state = 0;     // generator state after the last word drawn
    uint32_t word = 0;      // the last word drawn
    int64_t position = -1;  // payload offset of the next keystream byte; -1 before the first use
};

}  // namespace tmn
