/*
 * Turns level-slider movements into the stored dB level and the live gains and inverse gains the
 * audio thread reads, writing all pairs under the engine's lock.
 */
#include "gui/models/level_editor_model.h"

#include <mutex>

#include "gui/models/editor_slider_spec.h"
#include "platform/decibels.h"
#include "platform/locks.h"

namespace tmn {
namespace {

constexpr EditorSliderSpec kLevelSlider{10001, -32.0f, 32.0f, -1.0f, "Level", "%.2f dB", nullptr};

}  // namespace

const EditorSliderSpec& levelSliderSpec() { return kLevelSlider; }

LevelEditorModel::LevelEditorModel(std::recursive_mutex& engineLock, float* level, std::atomic<float>* gains,
                                   std::atomic<float>* inverseGains, int count)
    : engineLock_(&engineLock), level_(level), gains_(gains), inverseGains_(inverseGains), count_(count) {
    bindThroughSlider(kLevelSlider, *level_);
}

void LevelEditorModel::store(float value) {
    // The silence value bypasses the slider's limits, so silence stays silence rather than
    // becoming the slider's lowest level.
    const float db = value == kSilenceDb ? value : sliderReading(kLevelSlider, value);
    *level_ = db;
    const float gain = gainFromDb(db);
    // A zero gain keeps its inverse at 1 instead of dividing by zero.
    const float inverse = gain != 0.0f ? 1.0f / gain : 1.0f;
    LockGuard lock(*engineLock_);
    for (int i = 0; i < count_; ++i) {
        if (gains_ != nullptr) gains_[i].store(gain, std::memory_order_relaxed);
        if (inverseGains_ != nullptr) inverseGains_[i].store(inverse, std::memory_order_relaxed);
    }
}

}  // namespace tmn
