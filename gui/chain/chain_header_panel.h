#pragma once

#include <wx/timer.h>

#include "gui/chain/module_panel.h"

class qwxSimpleProgress;

// The top panel of the column: levels, meters and the program and bank lists over the header background. It shows
// no module, so it has no enable or tweak button. GUI thread.
class chainHeaderPanel : public qwxModulePanel {
public:
    chainHeaderPanel(MainPanel* owner, qwxGenericNative* engine);

    std::string backgroundImageName() override { return "chainHeader_background.jpg"; }
    bool OnCreatePanelAndControls() override;
    // One tick of the 100 ms meter timer: the meters from the engine's smoothed levels and the limit lamp from its
    // limiter indicator, read without the lock.
    void OnMeterTimer();

private:
    qwxSimpleProgress* meter(const char* id) const;

    wxTimer meterTimer;                           // ticks OnMeterTimer while the panel exists
    qwxSimpleProgress* inputMeter = nullptr;      // after the input gain
    qwxSimpleProgress* converterMeter = nullptr;  // before the input gain
    qwxSimpleProgress* outputMeter = nullptr;
    qwxSimpleProgress* limitLamp = nullptr;
};
