/*
 * Builds WAVE files byte by byte for tests, including malformed ones. The append and patch helpers
 * write little-endian integer fields. riffFile wraps a list of chunks in an outer header whose
 * sizes are true unless a test overrides them, and formatData and waveFile build a plain "fmt "
 * plus "data" file on top of it. writeBytes and readBytes move whole buffers to and from disk, and
 * the patch helpers let a test rewrite a field after the file is built.
 */
#include "tests/support/wave_bytes.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tmn::test {

// Writes only the low 16 bits, low byte first; a negative int16 cast to uint16 keeps its
// two's-complement bytes, so -2 becomes FE FF.
void appendU16(Bytes& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Low byte first: 0x12345678 is written as 78 56 34 12.
void appendU32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// at() throws std::out_of_range when any of the four bytes lies past the end, rather than growing
// the buffer.
void patchU32(Bytes& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

void patchU16(Bytes& bytes, std::size_t offset, uint32_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

// The outer size counts the body including "WAVE" but not the outer id or its size field: one
// 3-byte padded chunk gives a body of 4 + 8 + 3 + 1 = 16 bytes, an outer size of 16 and a 24-byte
// file.
Bytes riffFile(const std::vector<WaveChunk>& chunks, std::optional<uint32_t> outerSize, const std::string& outerId) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const WaveChunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        appendU32(body, chunk.declaredSize.value_or(static_cast<uint32_t>(chunk.data.size())));
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
        // The pad byte follows the payload but is not counted in the chunk's size field.
        if (chunk.pad && chunk.data.size() % 2 == 1) body.push_back(0);
    }
    Bytes file(outerId.begin(), outerId.end());
    appendU32(file, outerSize.value_or(static_cast<uint32_t>(body.size())));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes formatData(int16_t tag, int16_t channels, int32_t rate, int16_t bits) {
    // Rounds bits up to whole bytes: 24 gives 3 and 12 gives 2.
    const int bytesPerSample = (bits + 7) / 8;
    Bytes data;
    appendU16(data, static_cast<uint16_t>(tag));
    appendU16(data, static_cast<uint16_t>(channels));
    appendU32(data, static_cast<uint32_t>(rate));
    // Byte rate is rate × channels × bytes per sample, so 44100 Hz stereo 16-bit gives 176400, and
    // block align is 4.
    appendU32(data, static_cast<uint32_t>(rate * channels * bytesPerSample));
    appendU16(data, static_cast<uint16_t>(channels * bytesPerSample));
    appendU16(data, static_cast<uint16_t>(bits));
    return data;
}

Bytes waveFile(int16_t tag, int16_t channels, int32_t rate, int16_t bits, const Bytes& data) {
    return riffFile({{"fmt ", formatData(tag, channels, rate, bits)}, {"data", data}});
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failure to open or to write both throw.
    if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty buffer rather than an exception.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes int16Data(const std::vector<int16_t>& samples) {
    Bytes data;
    for (int16_t s : samples) appendU16(data, static_cast<uint16_t>(s));
    return data;
}

void writeFloatWav(const std::string& path, int channels, int rate, const std::vector<float>& interleaved) {
    Bytes data(interleaved.size() * sizeof(float));
    // Copies the floats in the host's byte order; the guard skips memcpy for an empty payload.
    if (!data.empty()) std::memcpy(data.data(), interleaved.data(), data.size());
    // Format tag 3 is the WAVE tag for IEEE float samples.
    writeBytes(path, waveFile(3, static_cast<int16_t>(channels), rate, 32, data));
}

}  // namespace tmn::test
