#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/state/program_bank.h"
#include "tests/support/fuzz_seed.h"

namespace tmn::test {

// A name block holding the text.
NameBlock nameBlockOf(const std::string& text);

// Count bytes counting up from first (wrapping), a recognisable payload.
std::vector<uint8_t> patternBytes(std::size_t count, uint8_t first);

// Writes bytes to a file, creating its folders; fails the test when it cannot.
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace tmn::test
