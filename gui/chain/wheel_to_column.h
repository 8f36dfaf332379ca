#pragma once

class wxWindow;

namespace tmn {

// wx passes no mouse wheel event to a window's parent. This lets a wheel over the window or any window inside it go
// on up to the parents (to the column, which scrolls) once the window's own handlers have let it pass, so a control
// that uses the wheel keeps it. Binds once however often it is called; windows made later are not covered. GUI thread.
void passWheelToColumn(wxWindow& window);

}  // namespace tmn
