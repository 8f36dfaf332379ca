// amp_01 read from a stored block whose valve records hold garbage (words shifted into other words' places, as a
// damaged chunk brings them): the words are limited to what the stages run with, and the output stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "modules/amps/amp_01.h"
#include "tests/modules/amps/amp_01_records.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr int kStatusBytes = 8;

void putWord(std::vector<std::uint8_t>& block, int dataOffset, int word, std::uint32_t bits) {
    std::memcpy(block.data() + kStatusBytes + dataOffset + 4 * word, &bits, sizeof bits);
}

TEST(Amp01ValveRecords, GarbledValveWordsAreLimitedAndTheOutputStaysFinite) {
    const struct {
        int record;
        int word;
        std::uint32_t bits;
    } garbled[] = {
        {kAmp01Preamp2, 12, 1600943221u}, {kAmp01Preamp2, 13, 1953265005u},
        {kAmp01Preamp2, 14, 1952409892u}, {kAmp01Preamp2, 15, 1919250037u},
        {kAmp01Preamp2, 16, 0u},          {kAmp01Preamp2, 29, 1115291648u},
        {kAmp01Preamp2, 32, 1116209152u}, {kAmp01Power, 1, 0u},
        {kAmp01Power, 15, 147u},
    };
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        TestEngine engine;
        engine.setSampleRate(rate);
        auto* amp = new amp_01(&engine);
        engine.insertModule(amp);
        std::vector<std::uint8_t> block = amp->buildPresetBlock();
        for (const auto& g : garbled) putWord(block, g.record, g.word, g.bits);
        amp->applyPresetBlock(block.data(), static_cast<int>(block.size()));
        amp->unprepare();
        amp->prepare();

        const TubeParameters& preamp2 = *amp->record<TubeParameters>(kAmp01Preamp2);
        EXPECT_EQ(preamp2.biasOffset, 5.0f);
        EXPECT_EQ(preamp2.configuration, kTubeConfigTriode);
        EXPECT_EQ(amp->record<TubeParameters>(kAmp01Power)->configuration, kTubeConfigPushPull);
        const std::vector<float> out = renderModuleMono(*amp, sine(110.0f, rate, 8192, 0.9f), 64);
        for (float y : out) ASSERT_TRUE(std::isfinite(y));
    }
}

}  // namespace
}  // namespace tmn::test
