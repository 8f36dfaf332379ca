#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tmn::test {

// When the environment names a seed folder (TMN_FUZZ_SEED_DIR), stores bytes there as <target>/<name>, so that the
// fuzz corpora come from the same cases as the tests; fails the test when it cannot. Test thread.
void storeFuzzSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace tmn::test
