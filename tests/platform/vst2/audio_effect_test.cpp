/*
 * Checks the defaults AudioEffectX gives an effect that overrides only processReplacing and
 * setChunk. It covers the AEffect fields the base fills, the dispatcher's answers to opcodes left
 * alone, how program, sample-rate and chunk calls are forwarded, and behaviour without a host
 * callback. Tests mostly go through the record's function pointers, as a host would.
 */
#include "platform/audio_effect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tmn::test {
namespace {

// The smallest effect: everything but the audio entry is the base's.
class PlainEffect : public AudioEffectX {
public:
    // Four programs and two parameters, which the record test expects to see in numPrograms and
    // numParams.
    explicit PlainEffect(audioMasterCallback host) : AudioEffectX(host, 4, 2) {}
    void processReplacing(float**, float**, int32_t frames) override { lastFrames = frames; }
    int32_t setChunk(void*, int32_t byteSize, bool) override {
        chunkSizes.push_back(byteSize);
        return 0;
    }
    int32_t lastFrames = 0;           // frames of the last block
    std::vector<int32_t> chunkSizes;  // the size of each setChunk call
};

// Only the sample-rate query gets a non-zero answer, 96000, which updateSampleRate later returns.
intptr_t silentHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterGetSampleRate ? 96000 : 0;
}

class AudioEffectDefaults : public ::testing::Test {
protected:
    // Each test ends by sending effClose through the dispatcher; the fixture never deletes effect
    // itself.
    void TearDown() override { record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f); }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return record->dispatcher(record, opcode, index, value, ptr, 0.0f);
    }
    PlainEffect* effect = new PlainEffect(silentHost);
    AEffect* record = effect->getAeffect();
};

TEST_F(AudioEffectDefaults, RecordStartsWithTheInterfaceValues) {
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->numPrograms, 4);
    EXPECT_EQ(record->numParams, 2);
    EXPECT_EQ(record->object, effect);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_EQ(record->processDoubleReplacing, nullptr);
    EXPECT_EQ(record->flags, 0);
}

TEST_F(AudioEffectDefaults, OpcodesNotOverriddenGiveTheDefaultAnswer) {
    struct Case {
        int32_t opcode;
        intptr_t answer;
    };
    // Opcodes 99, -5 and 100000 are unknown values on both sides of the range, and each must
    // answer 0.
    const Case cases[] = {{effGetVstVersion, 2400},
                          {effGetPlugCategory, 0},
                          {effMainsChanged, 0},
                          {effEditOpen, 0},
                          {effEditIdle, 0},
                          {effProcessEvents, 0},
                          {effSetBlockSize, 0},
                          {99, 0},
                          {-5, 0},
                          {100000, 0}};
    for (const Case& c : cases) EXPECT_EQ(dispatch(c.opcode), c.answer) << "opcode " << c.opcode;
}

TEST_F(AudioEffectDefaults, ParameterTextsAreEmptyAndNullBuffersAreLeftAlone) {
    for (int32_t opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName, effGetProgramName}) {
        char text[16];
        // Filling the buffer with 'x' shows the getter writes only the terminating zero, because
        // text[1] must stay untouched.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(dispatch(opcode, 0, 0, text), 0);
        EXPECT_EQ(text[0], '\0');
        EXPECT_EQ(text[1], 'x');
    }
    // With the null pointer that dispatch passes by default, each of these must return 0 and not
    // fault.
    for (int32_t opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName, effGetProgramName, effSetProgramName,
                           effGetChunk, effEditGetRect, effGetProgramNameIndexed, effGetEffectName, effGetVendorString,
                           effGetProductString, effCanDo})
        EXPECT_EQ(dispatch(opcode), 0) << "opcode " << opcode;
}

TEST_F(AudioEffectDefaults, LegacyProcessLeavesTheOutputsAlone) {
    float left[4] = {1, 2, 3, 4};
    float* outputs[] = {left, nullptr};
    // The legacy process entry must leave the output as it was, and the null second channel must
    // not be touched.
    record->process(record, outputs, outputs, 4);
    EXPECT_EQ(left[3], 4.0f);
    record->processReplacing(record, outputs, outputs, 3);
    EXPECT_EQ(effect->lastFrames, 3);
}

TEST_F(AudioEffectDefaults, ProgramAndRateReachTheBase) {
    dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(dispatch(effGetProgram), 3);
    // The sample rate travels in the dispatcher's float argument, not in value.
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    EXPECT_EQ(effect->updateSampleRate(), 96000.0f);
}

TEST_F(AudioEffectDefaults, ChunkSizesBeyondInt32NeverReachTheEffect) {
    char bytes[16] = {};
    // Sizes arrive as intptr_t, and only those that fit in int32_t reach setChunk. Truncating
    // (1<<32)+16 would give 16, so the expected list shows such sizes are dropped rather than cut
    // down.
    for (intptr_t size : {intptr_t{16}, intptr_t{-5}, intptr_t{INT32_MAX}, intptr_t{INT32_MAX} + 1,
                          (intptr_t{1} << 32) + 16, -(intptr_t{1} << 32) + 16})
        dispatch(effSetChunk, 0, size, bytes);
    EXPECT_EQ(effect->chunkSizes, (std::vector<int32_t>{16, -5, INT32_MAX}));
}

TEST(AudioEffectHost, NullHostCallbackAnswersZero) {
    PlainEffect effect(nullptr);
    // With no callback, host queries answer 0 and updateSampleRate returns 44100.
    EXPECT_EQ(effect.callHost(audioMasterVersion), 0);
    EXPECT_FALSE(effect.wantEvents());
    EXPECT_EQ(effect.updateSampleRate(), 44100.0f);
}

}  // namespace
}  // namespace tmn::test
