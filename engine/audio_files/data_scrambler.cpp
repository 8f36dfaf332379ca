/*
 * Produces the keystream on demand: apply moves the generator to the payload offset, then XORs
 * each byte with the next keystream byte; key 0 or a negative offset leaves the bytes unchanged.
 */
#include "engine/audio_files/data_scrambler.h"

namespace tmn {

namespace {

uint32_t xorshift32(uint32_t x) noexcept {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

}  // namespace

void DataScrambler::restart() noexcept {
    state = key;
    word = 0;
    position = 0;
}

void DataScrambler::advanceTo(int64_t offset) noexcept {
    // The first use or a backward offset reseeds and replays from offset 0.
    if (position < 0 || offset < position) restart();
    while (position < offset) nextByte();
}

uint8_t DataScrambler::nextByte() noexcept {
    const int lane = static_cast<int>(position % 4);
    if (lane == 0) {
        state = xorshift32(state);
        word = state;
    }
    ++position;
    return static_cast<uint8_t>(word >> (8 * lane));
}

void DataScrambler::apply(uint8_t* bytes, std::size_t count, int64_t offset) noexcept {
    if (key == 0 || offset < 0) return;
    advanceTo(offset);
    for (std::size_t i = 0; i < count; ++i) bytes[i] ^= nextByte();
}

}  // namespace tmn
