#pragma once

namespace tmn {

// Answers whether the Shift key is held down. The GUI layer installs one when it starts; without one the key counts
// as not held. Read by the tube stage's test runs (the oscilloscope's private stage) on the GUI thread.
using ShiftKeyQuery = bool (*)();

// Installs the query; null removes it. Any thread.
void setShiftKeyQuery(ShiftKeyQuery query) noexcept;
// The installed query's answer, false without one. The thread the query allows (the GUI thread for the wx one).
bool shiftKeyHeld() noexcept;

}  // namespace tmn
