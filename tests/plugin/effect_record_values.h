#pragma once

#include <gtest/gtest.h>

#include "platform/vst2_interface.h"

namespace tmn::test {

// The values our effect record carries for every host; the editor flag only where an editor can open.
inline void expectEffectRecordValues(const AEffect* effect, bool editor) {
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 128);
    EXPECT_EQ(effect->numParams, 0);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, editor ? 0x31 : 0x30);
    EXPECT_EQ(effect->uniqueID, 1987131243);  // "vq7k"
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
}

}  // namespace tmn::test
