#pragma once

#include "engine/bridge/gui_bridge.h"

namespace tmn {

// The engine's bridge to the wx GUI. Message boxes reach the engine's message entry (qwxMessageText), which this
// bridge routes to the wx message box; file requests go through the chooser seam. Entries whose windows do not
// exist yet answer as the null bridge does.
class WxGuiBridge : public NullGuiBridge {
public:
    // Installs the wx message box. GUI thread.
    WxGuiBridge();

    bool isShiftKeyDown() override;
    int verticalScrollbarWidth() override;
    std::string chooseFile(const std::string& message, const std::string& wildcard, int style) override;
    bool isGuiThread() override;
    std::string toolkitVersionText() override;
};

// Makes every engine built from now on take a WxGuiBridge. GUI thread, after wx has started.
void installWxGuiBridgeFactory();

}  // namespace tmn
