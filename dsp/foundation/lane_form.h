#pragma once

namespace tmn {

// How a block with a lane kernel runs: its plain per-sample steps, the lane kernel in the baseline instruction set,
// or the same kernel compiled for AVX2 (only where the processor has it). Every form gives the same bits.
enum class LaneForm { Plain, Lanes, WideLanes };

// The fastest form this processor runs.
LaneForm fastestLaneForm() noexcept;
// The form asked for, or Lanes where it asks for WideLanes and the processor lacks AVX2.
LaneForm supportedLaneForm(LaneForm wanted) noexcept;

}  // namespace tmn
