#pragma once

// Whether the Shift key is held, for building blocks that change behaviour with it (the tube dialog's test block).
// The GUI layer installs the query at start-up; until then the key counts as not held. Installed and queried on the
// GUI thread.

namespace tmn {

using ShiftKeyQuery = bool (*)();

void setShiftKeyQuery(ShiftKeyQuery query) noexcept;
bool isShiftKeyHeld();

}  // namespace tmn
