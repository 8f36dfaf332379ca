#pragma once

#include <span>

#include "modules/family/preset_layout.h"

namespace tmn {

// A knob of a two-channel amplifier that reads and writes the active channel's stored field: the block keeps one
// field per channel, neither with a parameter id of its own. Plain data; any thread.
struct ChannelKnob {
    int id;
    int firstOffset;   // the field while the first channel is active
    int secondOffset;  // the field while the second channel is active
};

// The field the knob of the id addresses, or kNoBytes for another id.
constexpr int channelKnobOffset(std::span<const ChannelKnob> knobs, int id, bool firstActive) noexcept {
    for (const ChannelKnob& knob : knobs) {
        if (knob.id == id) {
            return firstActive ? knob.firstOffset : knob.secondOffset;
        }
    }
    return kNoBytes;
}

}  // namespace tmn
