#pragma once

namespace tmn {

// Installs the Shift-key query that reads the keyboard through wx, for the tube stage's test runs. GUI thread.
void installWxShiftKeyQuery();

}  // namespace tmn
