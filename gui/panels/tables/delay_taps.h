#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "gui/panels/tables/effect_rows.h"
#include "modules/effects/delay.h"

// The tap layout of the delay faces: one resource serves every tap count, and a panel removes the knobs and labels of
// the taps its module lacks and offers the filters only of the taps it has. Tap 0 is the direct tap. Display-free.
namespace tmn::panels {

inline constexpr int kDelayTaps = 4;

// A tap's knob and the skin text that names it.
struct DelayTapControls {
    const char* knob;   // "IDS_TAP_DIRECT", "IDS_TAP1", ...
    const char* label;  // "ID_QWXSTATICTEXT1", ...
};
inline constexpr std::array<DelayTapControls, kDelayTaps> kDelayTapControls{{
    {"IDS_TAP_DIRECT", "ID_QWXSTATICTEXT1"},
    {"IDS_TAP1", "ID_QWXSTATICTEXT2"},
    {"IDS_TAP2", "ID_QWXSTATICTEXT3"},
    {"IDS_TAP3", "ID_QWXSTATICTEXT4"},
}};

// The knobs and labels in the order a panel removes them: the last tap first, each knob before its label.
inline constexpr std::array<const char*, 2 * kDelayTaps> kDelayTapRemovalOrder{
    "IDS_TAP3", "ID_QWXSTATICTEXT4", "IDS_TAP2",       "ID_QWXSTATICTEXT3",
    "IDS_TAP1", "ID_QWXSTATICTEXT2", "IDS_TAP_DIRECT", "ID_QWXSTATICTEXT1",
};

// A tap count limited to the taps the face has.
constexpr int limitedTapCount(int tapCount) { return std::clamp(tapCount, 0, kDelayTaps); }

// What a panel removes for a module of tapCount taps, in removal order.
constexpr std::span<const char* const> removedTapControls(int tapCount) {
    return std::span<const char* const>(kDelayTapRemovalOrder)
        .first(static_cast<std::size_t>(2 * (kDelayTaps - limitedTapCount(tapCount))));
}

// Each tap's two filters in the column after the previous tap's: the first filter's records are the low passes, the
// second's the high passes.
inline constexpr std::array<TweakRow, 2 * kDelayTaps> kDelayTapFilterRows{{
    filterRow(1, "Direct tap filter (1st)", offsetof(DelayPresetData, directLowPass), 1, 0),
    filterRow(1, "Direct tap filter (2nd)", offsetof(DelayPresetData, directHighPass), 1, 0),
    filterRow(2, "Tap 1 filter (1st)", offsetof(DelayPresetData, tap1LowPass), 1, 0),
    filterRow(2, "Tap 1 filter (2nd)", offsetof(DelayPresetData, tap1HighPass), 1, 0),
    filterRow(3, "Tap 2 filter (1st)", offsetof(DelayPresetData, tap2LowPass), 1, 0),
    filterRow(3, "Tap 2 filter (2nd)", offsetof(DelayPresetData, tap2HighPass), 1, 0),
    filterRow(4, "Tap 3 filter (1st)", offsetof(DelayPresetData, tap3LowPass), 1, 0),
    filterRow(4, "Tap 3 filter (2nd)", offsetof(DelayPresetData, tap3HighPass), 1, 0),
}};

// The filter rows of the taps a module of tapCount taps has.
constexpr std::span<const TweakRow> tapFilterRows(int tapCount) {
    return std::span<const TweakRow>(kDelayTapFilterRows)
        .first(static_cast<std::size_t>(2 * limitedTapCount(tapCount)));
}

// The column counter after them: one advance after each tap's column; 0 (the counter untouched) without taps.
constexpr int tapEndColumn(int tapCount) { return limitedTapCount(tapCount) > 0 ? limitedTapCount(tapCount) + 1 : 0; }

}  // namespace tmn::panels
