/*
 * Test helpers that build name blocks and byte payloads and move raw bytes between vectors and
 * files in binary mode, so state tests can plant and inspect exact file contents.
 */
#include "tests/engine/state/state_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/state/name_block.h"

namespace tmn::test {

NameBlock nameBlockOf(const std::string& text) {
    NameBlock block{};
    stringToUtf32Block(block.size(), text, block.data());
    return block;
}

std::vector<uint8_t> patternBytes(std::size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    // The cast wraps past 255, so patternBytes(3, 254) gives 254, 255, 0.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The folders must exist before the stream opens, or the write fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tmn::test
