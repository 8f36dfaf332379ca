/*
 * Builds a WAVE file of IEEE float samples in memory, with a 44-byte header written little-endian
 * field by field, and writes it to the path in one call.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace tmn::test {

// Writes a 32-bit float RIFF/WAVE file with any channel count and rate, including ones no reader accepts.
inline void writeFloatWav(const std::string& path, int channels, int rate, const std::vector<float>& interleaved)
{
    auto u32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [](std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(interleaved.size() * 4);
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 4 for WAVE, 8 and 16 for the fmt chunk
    // header and body, and 8 for the data header, then the samples; for example, 100 floats give
    // 436.
    u32(b, 4 + 8 + 16 + 8 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(b, 16);
    // Format tag 3 is IEEE float; the byte rate and block align below follow from 4 bytes per
    // sample.
    u16(b, 3);
    u16(b, uint16_t(channels));
    u32(b, uint32_t(rate));
    u32(b, uint32_t(rate) * uint32_t(channels) * 4);
    u16(b, uint16_t(channels * 4));
    u16(b, 32);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(b, dataBytes);
    const std::size_t at = b.size();
    b.resize(at + dataBytes);
    if (dataBytes > 0) std::memcpy(b.data() + at, interleaved.data(), dataBytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace tmn::test
