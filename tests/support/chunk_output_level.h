#pragma once

#include <cstdint>
#include <vector>

namespace tmn::test {

// The output level (dB) in a preset chunk's header; 0 for a chunk shorter than the header.
float chunkOutputLevel(const std::vector<uint8_t>& chunk);

// Expects a drag up on the editor's output knob between the two chunks: `after` holds a higher output level than
// `before` and differs in no other byte.
void expectOnlyTheOutputLevelRose(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);

}  // namespace tmn::test
