#pragma once

#include <cstdint>

#include "platform/vst2_interface.h"

namespace tmn {

// What makes an effect record unusable, in the order checked.
enum class Vst2EffectFault {
    None,            // usable
    NoEffect,        // the entry answered null
    WrongMagic,      // magic is not kEffectMagic
    NoDispatcher,    // no dispatcher
    NoReplacing,     // no replacing audio entry
    BadChannelCount  // inputs or outputs outside 0..maxChannels
};

// Checks the record an entry returned before anything else of it is used. Any thread.
Vst2EffectFault checkVst2Effect(const AEffect* effect, int32_t maxChannels) noexcept;

// A short English reason for a fault ("" for None).
const char* vst2EffectFaultText(Vst2EffectFault fault) noexcept;

}  // namespace tmn
