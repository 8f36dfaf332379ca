/*
 * Checks a layout whose tremolo record uses tremoloWithoutWarpSpeeds. Writing coded defaults into
 * a block prefilled with 0xab must set the rate, depth, shape and valve-mode words but leave the
 * eight warp-speed bytes as they were. codedDefaultRanges must name only the written ranges, while
 * floatWordOffsets still lists the warp speeds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modules/family/preset_layout.h"
#include "platform/stored_switch.h"

namespace tmn::test {
namespace {

struct TremoloBlock {
    float level;
    TremoloSettings tremolo;
};

constexpr std::array<LayoutField, 2> kLayout{
    floatField(TMN_FIELD(TremoloBlock, level), 28, 0.0f),
    tremoloRecord(TMN_FIELD(TremoloBlock, tremolo), tremoloWithoutWarpSpeeds(6.0f, 0.0f, 0, kSwitchOn)),
};

// A tremolo record whose coded defaults leave the warp speeds alone writes and names only its other words.
TEST(AmpFamilyTremoloDefaults, PartialDefaultsWriteAndNameOnlyTheirWords) {
    // The 0xab fill makes any byte the defaults leave unwritten detectable.
    std::vector<std::uint8_t> block(sizeof(TremoloBlock), 0xab);
    writeCodedDefaults(kLayout, block);
    TremoloBlock written;
    std::memcpy(&written, block.data(), sizeof written);
    EXPECT_EQ(written.tremolo.rate, 6.0f);
    EXPECT_EQ(written.tremolo.depth, 0.0f);
    EXPECT_EQ(written.tremolo.shape, 0);
    EXPECT_EQ(written.tremolo.valveMode, kSwitchOn);
    const std::size_t speeds = offsetof(TremoloBlock, tremolo) + offsetof(TremoloSettings, speedA);
    for (std::size_t k = speeds; k < speeds + 8; ++k) {
        EXPECT_EQ(block[k], 0xab) << "warp speed byte " << k << " is not written";
    }
    const int at = static_cast<int>(offsetof(TremoloBlock, tremolo));
    // Each entry is an offset and a length. The gap from at + 8 to at + 16 is exactly the warp
    // speeds.
    const std::vector<std::array<int, 2>> expected{{0, 4}, {at, 8}, {at + 16, 8}};
    EXPECT_EQ(codedDefaultRanges(kLayout), expected);
    EXPECT_EQ(floatWordOffsets(kLayout), (std::vector<int>{0, at, at + 4, at + 8, at + 12}))
        << "the warp speeds are still float words that a loaded block checks";
}

}  // namespace
}  // namespace tmn::test
