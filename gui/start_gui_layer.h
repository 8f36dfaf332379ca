#pragma once

namespace tmn {

// The GUI's process-wide set-up, done once wxWidgets runs: the panel factory gets a bare module panel for every
// registry name (the product's rows and the extra rows present now), so no module of the chain is ever without a
// panel; the panel classes replace these entries with their own. The plug-in hosting windows are installed as the
// hosting seam, and modal dialogs hold their tips until the pointer moves. GUI thread; later calls do nothing.
void startGuiLayer();

}  // namespace tmn
