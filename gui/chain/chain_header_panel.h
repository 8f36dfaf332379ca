#pragma once

#include "gui/chain/module_panel.h"

// The top panel of the column: levels, meters and the program and bank lists over the header background. It shows
// no module, so it has no enable or tweak button. GUI thread.
class chainHeaderPanel : public qwxModulePanel {
public:
    chainHeaderPanel(MainPanel* owner, qwxGenericNative* engine);

    std::string backgroundImageName() override { return "chainHeader_background.jpg"; }
    bool OnCreatePanelAndControls() override;
};
