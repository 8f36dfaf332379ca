#pragma once

namespace tmn {

// Registers the toolkit's stock resource handlers the skin may use (bitmaps, menus, dialogs, sizers, the common
// controls, unknown widgets, directory controls and frames; no panel handler, since wxPanelXmlHandler2 loads panels
// into existing windows) and the PNG and JPEG image handlers. Never all handlers. GUI thread, once per process;
// later calls do nothing.
void registerStockXmlHandlers();

}  // namespace tmn
