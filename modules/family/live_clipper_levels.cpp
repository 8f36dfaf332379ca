#include "modules/family/live_clipper_levels.h"

#include <algorithm>

#include "platform/decibels.h"

namespace tmn {
namespace {

// The level editor's range; a stored level outside it is read as its nearest end.
constexpr float kLevelFloorDb = -32.0f;
constexpr float kLevelCeilingDb = 32.0f;

// The gain of a stored level field as the level editor computes it: 0 at the silence value.
float levelGain(float db) noexcept {
    return db == kSilenceDb ? 0.0f : gainFromDb(std::clamp(db, kLevelFloorDb, kLevelCeilingDb));
}

}  // namespace

void LiveClipperLevels::storeHeadroom(float db) noexcept {
    const float g = levelGain(db);
    gain.store(g, std::memory_order_relaxed);
    inverse.store(g != 0.0f ? 1.0f / g : 1.0f, std::memory_order_relaxed);
}

void LiveClipperLevels::storeFeedback(float db) noexcept { feedback.store(levelGain(db), std::memory_order_relaxed); }

ClipperLevels LiveClipperLevels::load() const noexcept {
    return {gain.load(std::memory_order_relaxed), inverse.load(std::memory_order_relaxed),
            feedback.load(std::memory_order_relaxed)};
}

LiveObjects LiveClipperLevels::headroomObjects() noexcept {
    LiveObjects objects;
    objects.levelGain = &gain;
    objects.levelInverse = &inverse;
    return objects;
}

LiveObjects LiveClipperLevels::feedbackObjects() noexcept {
    LiveObjects objects;
    objects.levelGain = &feedback;
    return objects;
}

}  // namespace tmn
