/*
 * Tests for the tone stack module: its preset defaults, that bass and treble each act most at
 * their own end of the spectrum, that a treble change reaches the next rendered block, knob
 * storage and the record lookup. Each test gets one fresh module inserted into its own test
 * engine. stored() decodes the bytes OnGetPreset returns. responseDb renders a quiet sine through
 * the module and returns the settled gain in dB.
 */
#include "modules/tools/utl_tonestack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/amp_blocks/tonestack_models.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using Stack = utl_tonestack;

class UtlTonestack : public ::testing::Test {
protected:
    void SetUp() override {
        stack = new Stack(&engine);
        engine.insertModule(stack);  // mono, prepared at 44100 Hz
    }

    UtlTonestackPresetData stored() {
        UtlTonestackPresetData data;
        const std::vector<std::uint8_t> block = stack->OnGetPreset();
        // Copies the leading bytes of the preset block, so the block must hold at least sizeof
        // data bytes.
        std::memcpy(&data, block.data(), sizeof data);
        return data;
    }

    // The small-signal response at the frequency in dB, after the filters have settled.
    double responseDb(float frequency, float rate) {
        // Half a second of samples, e.g. 22050 at 44100 Hz.
        const int count = static_cast<int>(rate / 2);
        const std::vector<float> y = renderModuleMono(*stack, sine(frequency, rate, count, 0.01f), 256);
        // Only the last half of the render (11025 samples at 44100 Hz) is measured, after the
        // filter transients. Dividing by the 0.01 input amplitude makes 0 dB unity gain.
        return 20.0 * std::log10(measureToneWindowed(std::span(y).last(count / 2), frequency, rate).magnitude / 0.01);
    }

    TestEngine engine;
    Stack* stack = nullptr;
};

// The defaults: bass, middle, treble and the fourth value 5, model 1, the rest zero.
TEST_F(UtlTonestack, DefaultsAreTheMiddleOfModel1) {
    const UtlTonestackPresetData data = stored();
    EXPECT_EQ(data.toneStack.bass, 5.0f);
    EXPECT_EQ(data.toneStack.middle, 5.0f);
    EXPECT_EQ(data.toneStack.treble, 5.0f);
    EXPECT_EQ(data.toneStack.ownerWord, 5.0f);
    EXPECT_EQ(data.toneStack.model, tonestack_id::kTweedGuitar);
    EXPECT_EQ(data.toneStack.model, 1);
    EXPECT_EQ(stack->OnGetDefaultChannels(), 1);
    const std::vector<float> x = sine(1000.0f, 44100.0f, 22050, 0.1f);
    const std::vector<float> y = renderModuleMono(*stack, x, 64);
    EXPECT_GT(rms(std::span(y).last(11025)), 1e-3) << "the defaults pass a tone";
}

// Bass acts more at 100 Hz than at 5 kHz, and treble the other way round.
TEST_F(UtlTonestack, BassActsLowAndTrebleHigh) {
    const struct {
        int id;
        float low;   // Hz
        float high;  // Hz
        const char* knob;
    } rows[] = {{Stack::kBassId, 100.0f, 5000.0f, "bass"}, {Stack::kTrebleId, 5000.0f, 100.0f, "treble"}};
    // Each rate re-prepares the same module, so its filters are rebuilt for that rate before
    // measuring.
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        prepareAt(engine, *stack, rate);
        for (const auto& row : rows) {
            double change[2] = {};
            const float frequencies[2] = {row.low, row.high};
            for (int k = 0; k < 2; ++k) {
                ASSERT_TRUE(stack->setParameter(row.id, 10.0f));
                const double up = responseDb(frequencies[k], rate);
                ASSERT_TRUE(stack->setParameter(row.id, 0.0f));
                const double down = responseDb(frequencies[k], rate);
                // The spread between knob fully up and fully down at this frequency. Index 0 is
                // the knob's own frequency and index 1 is the other end.
                change[k] = std::fabs(up - down);
            }
            EXPECT_GT(change[0], change[1] + 3.0) << row.knob << " at " << rate << " Hz";
            // Puts the knob back to its default of 5 so the next row measures with only its own
            // knob moved.
            stack->setParameter(row.id, 5.0f);
        }
    }
}

// A treble set between blocks changes the very next sample.
TEST_F(UtlTonestack, TrebleSetBetweenBlocksChangesTheNextBlock) {
    TestEngine otherEngine;
    auto* unchanged = new Stack(&otherEngine);
    otherEngine.insertModule(unchanged);
    const std::vector<float> x = noise(7, 512, 0.3f);
    const std::vector<float> first(x.begin(), x.begin() + 256);
    const std::vector<float> second(x.begin() + 256, x.end());
    // Both modules start from the same defaults, so their first blocks must match exactly before
    // only one is changed.
    EXPECT_EQ(renderModuleMono(*stack, first, 256), renderModuleMono(*unchanged, first, 256));
    ASSERT_TRUE(stack->setParameter(Stack::kTrebleId, 9.0f));
    const std::vector<float> changed = renderModuleMono(*stack, second, 256);
    const std::vector<float> kept = renderModuleMono(*unchanged, second, 256);
    // The first sample of the next block already differs, which shows the new treble applies at
    // once rather than later in the block.
    EXPECT_NE(changed[0], kept[0]);
    EXPECT_NE(changed, kept);
}

// 1, 2 and 3 store their knob in the record and read it back; every other id answers false.
TEST_F(UtlTonestack, KnobsStoreInTheRecord) {
    const struct {
        int id;
        float value;
        // A pointer to member that picks which field of the stored settings each row checks.
        float TonestackSettings::*knob;
    } rows[] = {{Stack::kBassId, 1.5f, &TonestackSettings::bass},
                {Stack::kMiddleId, 7.0f, &TonestackSettings::middle},
                {Stack::kTrebleId, 9.25f, &TonestackSettings::treble}};
    for (const auto& row : rows) {
        ASSERT_TRUE(stack->setParameter(row.id, row.value));
        float value = 0.0f;
        ASSERT_TRUE(stack->getParameter(row.id, &value));
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(stored().toneStack.*row.knob, row.value) << row.id;
    }
    float value = 0.0f;
    // Ids outside the three knobs must be refused both on set and on get.
    for (int id : {0, 4, 28, 202}) {
        EXPECT_FALSE(stack->setParameter(id, 1.0f)) << id;
        EXPECT_FALSE(stack->getParameter(id, &value)) << id;
    }
}

// The tone-stack dialog takes the record at offset 0; the module has no valve stage, filter or level to hand out.
TEST_F(UtlTonestack, RecordForTheDialog) {
    // The record points into the module's own preset block, which is why the write at the next
    // step shows up in stored().
    TonestackSettings* record = stack->record<TonestackSettings>(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->bass, 5.0f);
    record->treble = 10.0f;
    EXPECT_EQ(stored().toneStack.treble, 10.0f) << "the record is the block's own";
    EXPECT_EQ(stack->record<TonestackSettings>(4), nullptr);
    EXPECT_EQ(stack->record<TubeParameters>(0), nullptr);
    // Offset 0 is included: even the tone-stack record's offset yields no live objects.
    for (int offset : {0, 4, 12, 148, 208}) {
        EXPECT_TRUE(stack->liveObjects(offset).empty()) << offset;
    }
}

}  // namespace
}  // namespace tmn::test
