#pragma once

#include <atomic>

#include "modules/family/diode_feedback_core.h"
#include "modules/family/live_object_source.h"

namespace tmn {

// The diode-feedback core's levels as live floats: preparation stores them from the stored levels, the level editor
// writes them on the GUI thread while audio runs (through the live objects), and the audio thread reads them once a
// block. Relaxed: each value stands alone.
class LiveClipperLevels {
public:
    // Preparation, engine lock held: the gain around the clipper from its stored headroom in dB.
    void storeHeadroom(float db) noexcept;
    // Preparation, engine lock held: the gain of the fed-back clipper output from its stored level in dB.
    void storeFeedback(float db) noexcept;
    // Audio thread, once a block.
    ClipperLevels load() const noexcept;
    // The headroom record's live gain and inverse, for the level editor.
    LiveObjects headroomObjects() noexcept;
    // The feedback record's live gain, for the level editor.
    LiveObjects feedbackObjects() noexcept;

private:
    std::atomic<float> gain{1.0f};      // gainFromDb(headroom), 0 at the silence value
    std::atomic<float> inverse{1.0f};   // 1 / gain, 1 where the gain is 0
    std::atomic<float> feedback{0.0f};  // gainFromDb(feedback level), 0 at the silence value
};

}  // namespace tmn
