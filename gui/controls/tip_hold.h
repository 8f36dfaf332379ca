#pragma once

namespace tmn {

// GTK shows a window's tip when the window appears under the resting pointer, as a dialog that opens there does: the
// tip covered the dialog's own buttons until the pointer moved. The hold takes the tip off every window of a modal
// dialog as its loop starts and gives each back once the pointer has moved (polled every 50 ms), or when the loop
// ends; a tip so shows only once the pointer has come to rest on its control. A tip the dialog set meanwhile stays.
// Registers its modal dialog hook at the first call; later calls do nothing. GUI thread.
void holdTipsUntilThePointerMoves();

}  // namespace tmn
