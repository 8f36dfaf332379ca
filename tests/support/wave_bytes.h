#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tmn::test {

using Bytes = std::vector<uint8_t>;

// One chunk of a hand-made RIFF file.
struct WaveChunk {
    std::string id;                          // four characters
    Bytes data;                              // the payload
    std::optional<uint32_t> declaredSize{};  // size field when it should lie about the payload
    bool pad = true;                         // add the pad byte after an odd payload
};

// A RIFF file of the chunks; the outer size counts what follows it unless one is given.
Bytes riffFile(const std::vector<WaveChunk>& chunks, std::optional<uint32_t> outerSize = {},
               const std::string& outerId = "RIFF");

// The 16 bytes of a "fmt " chunk; block align and bytes per second follow from bits and channels.
Bytes formatData(int16_t tag, int16_t channels, int32_t rate, int16_t bits);

// A plain WAVE file of "fmt " and "data".
Bytes waveFile(int16_t tag, int16_t channels, int32_t rate, int16_t bits, const Bytes& data);

void appendU16(Bytes& bytes, uint32_t value);
void appendU32(Bytes& bytes, uint32_t value);
void patchU32(Bytes& bytes, std::size_t offset, uint32_t value);
void patchU16(Bytes& bytes, std::size_t offset, uint32_t value);

// Writes and reads whole files.
void writeBytes(const std::string& path, const Bytes& bytes);
Bytes readBytes(const std::string& path);

// The samples of a 16-bit PCM payload, little-endian.
Bytes int16Data(const std::vector<int16_t>& samples);

// Writes a 32-bit float WAVE file with any channel count and rate, including ones no reader accepts.
void writeFloatWav(const std::string& path, int channels, int rate, const std::vector<float>& interleaved);

}  // namespace tmn::test
