/*
 * Connects the filter editor's controls to a settings record and to the live filters the engine
 * runs. The constructor passes the slider words through their specs and derives the view from the
 * option bits and the type. Each change goes through sendToFilters, which converts the record word
 * to the filter's scale, skips filters already holding it, and recomputes a copy with the engine
 * lock held only to read and to write back.
 */
#include "gui/models/genfilter_editor_model.h"

#include <cmath>
#include <cstddef>
#include <mutex>

#include "dsp/foundation/genfilter.h"
#include "platform/decibels.h"
#include "platform/locks.h"

namespace tmn {
namespace {

// Indexed by list position; the type word is the position plus 1, so "Eq" is type 1.
constexpr std::array<const char*, 7> kGenfilterTypeNames{"Eq",        "Low shelf", "High shelf", "Low pass",
                                                         "High pass", "Notch",     "Band pass"};

// One spec per slider control in GenfilterControl order, so index i belongs to control i.
constexpr std::array<EditorSliderSpec, kGenfilterSliderCount> kGenfilterSliders{{
    {10128, 20.0f, 20000.0f, 5.0f, "Frequency", "%.02f Hz", nullptr},
    {10000, -32.0f, 32.0f, -1.0f, "Band gain", "%.02f dB", nullptr},
    {10001, 0.1f, 10.0f, 4.0f, "Q (bandwidth)", "%.02f", nullptr},
    {10002, -32.0f, 32.0f, -1.0f, "Overall gain", "%.02f dB", nullptr},
}};

// Control n locks with bit n and marks with bit 16 + n, e.g. Q (2) gives 0x4 and 0x40000.
constexpr unsigned genfilterLockBit(GenfilterControl control) { return 1u << static_cast<unsigned>(control); }
constexpr unsigned genfilterMarkBit(GenfilterControl control) { return 1u << (16u + static_cast<unsigned>(control)); }

// The value a control's word gives the filter: the output level as a factor, the type as its number.
float genfilterValueOfWord(GenfilterSettings& record, GenfilterControl control) {
    switch (control) {
    // The record keeps the overall gain in dB but the filter takes a factor, so it is converted
    // here.
    case GenfilterControl::OverallGain:
        return gainFromDb(record.level);
    case GenfilterControl::Type:
        return static_cast<float>(record.type);
    default:
        return genfilterSliderWord(record, control);
    }
}

// Reads the filter on the same scale as genfilterValueOfWord, so sendToFilters can compare the
// two.
float liveFilterValue(const qwxGenfilter& filter, GenfilterControl control) {
    switch (control) {
    case GenfilterControl::Frequency:
        return filter.frequency();
    case GenfilterControl::BandGain:
        return filter.gainDb();
    case GenfilterControl::Q:
        return filter.q();
    case GenfilterControl::OverallGain:
        return filter.level();
    case GenfilterControl::Type:
        return static_cast<float>(filter.type());
    }
    return 0.0f;
}

// Stores the value and recomputes the coefficients.
void setLiveFilterValue(qwxGenfilter& filter, GenfilterControl control, float value) {
    switch (control) {
    case GenfilterControl::Frequency:
        filter.setFrequency(value);
        break;
    case GenfilterControl::BandGain:
        filter.setGainDb(value);
        break;
    case GenfilterControl::Q:
        filter.setQ(value);
        break;
    case GenfilterControl::OverallGain:
        filter.setLevel(value);
        break;
    case GenfilterControl::Type:
        filter.setType(static_cast<int>(value));
        break;
    }
}

// The live filter as the audio thread leaves it between blocks.
qwxGenfilter lockedFilterCopy(std::recursive_mutex& engineLock, const qwxGenfilter& live) {
    // The lock is held only for the copy; the caller computes on the copy without it.
    LockGuard lock(engineLock);
    return live;
}

}  // namespace

float& genfilterSliderWord(GenfilterSettings& record, GenfilterControl control) {
    switch (control) {
    case GenfilterControl::Frequency:
        return record.frequency;
    case GenfilterControl::BandGain:
        return record.gain;
    case GenfilterControl::Q:
        return record.q;
    default:
        return record.level;
    }
}

std::span<const char* const, 7> genfilterTypeNames() { return kGenfilterTypeNames; }

std::span<const EditorSliderSpec, kGenfilterSliderCount> genfilterSliderSpecs() { return kGenfilterSliders; }

// With no filters the count is forced to 0, so the update loop never reads the null pointer.
GenfilterEditorModel::GenfilterEditorModel(std::recursive_mutex& engineLock, GenfilterSettings* record,
                                           unsigned options, qwxGenfilter* filters, int filterCount)
    : engineLock_(&engineLock),
      record_(record),
      options_(options),
      filters_(filters),
      filterCount_(filters != nullptr ? filterCount : 0) {
    for (int i = 0; i < kGenfilterSliderCount; ++i) {
        const auto control = static_cast<GenfilterControl>(i);
        // Brings each stored slider word into its spec's range before the view is built or
        // anything is sent.
        bindThroughSlider(kGenfilterSliders[static_cast<std::size_t>(i)], genfilterSliderWord(*record_, control));
    }
    for (int i = 0; i < kGenfilterControlCount; ++i) {
        const auto control = static_cast<GenfilterControl>(i);
        view_.enabled[static_cast<std::size_t>(i)] = (options_ & genfilterLockBit(control)) == 0;
        view_.marked[static_cast<std::size_t>(i)] = (options_ & genfilterMarkBit(control)) != 0;
        view_.legendShown = view_.legendShown || view_.marked[static_cast<std::size_t>(i)];
    }
    // The band gain's enable also depends on the type, so the bit-only value from the loop is
    // replaced.
    view_.enabled[static_cast<std::size_t>(GenfilterControl::BandGain)] = bandGainEnabled();
    const int32_t type = record_->type;
    // Types 1-7 map to positions 0-6, e.g. type 3 gives position 2; any other word selects
    // nothing.
    view_.typePosition = type >= 1 && type <= static_cast<int32_t>(kGenfilterTypeNames.size()) ? type - 1 : -1;
}

bool GenfilterEditorModel::bandGainEnabled() const noexcept {
    const int32_t type = record_->type;
    // Disabled while its lock bit is set or the type is a low or high pass.
    return (options_ & genfilterLockBit(GenfilterControl::BandGain)) == 0 && type != qwxGenfilter::kLowPass &&
           type != qwxGenfilter::kHighPass;
}

void GenfilterEditorModel::chooseType(int position) {
    if (position < 0 || position >= static_cast<int>(kGenfilterTypeNames.size())) return;
    record_->type = position + 1;
    view_.typePosition = position;
    // The filters take the new type first, then the band gain's enable is recomputed from the
    // record.
    sendToFilters(GenfilterControl::Type);
    view_.enabled[static_cast<std::size_t>(GenfilterControl::BandGain)] = bandGainEnabled();
}

void GenfilterEditorModel::sliderMoved(GenfilterControl control) { sendToFilters(control); }

void GenfilterEditorModel::sendToFilters(GenfilterControl control) {
    const float value = genfilterValueOfWord(*record_, control);
    // A value that is not finite reaches no filter and counts no update.
    if (!std::isfinite(value)) return;
    for (int i = 0; i < filterCount_; ++i) {
        qwxGenfilter& live = filters_[i];
        qwxGenfilter edited = lockedFilterCopy(*engineLock_, live);
        // A filter already holding the value is neither written nor counted.
        if (liveFilterValue(edited, control) == value) continue;
        setLiveFilterValue(edited, control, value);
        LockGuard lock(*engineLock_);
        // Only this copy back into the live filter runs under the lock.
        live.assignResponse(edited);
        ++liveUpdates_;
    }
}

}  // namespace tmn
