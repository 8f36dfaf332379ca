/*
 * Writes one fuzz seed under the folder named by TMN_FUZZ_SEED_DIR, creating the target's
 * subfolder and truncating any earlier file of that name; it does nothing when the variable is
 * unset.
 */
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tmn::test {

void storeFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    const char* folder = std::getenv("TMN_FUZZ_SEED_DIR");
    if (!folder) return;
    const std::filesystem::path path = std::filesystem::path(folder) / target / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // On failure ASSERT_TRUE reports the path and returns from this function.
    ASSERT_TRUE(out.good()) << path;
}

}  // namespace tmn::test
