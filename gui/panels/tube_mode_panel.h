#pragma once

#include "gui/panels/table_panel.h"

// The frame of the modulation faces with a tube and a digital mode (fx_tremolo_gui, vibrato_gui): the buttons
// "IDS_TUBE" and "IDS_DIGITAL" send switch 185 on and off and always show that switch; a module that does not answer
// it shows tube mode. GUI thread.
class TubeModePanel : public TablePanel {
public:
    // The mode switch: on for tube mode.
    static constexpr int kTubeModeId = 185;

    TubeModePanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                  const tmn::panels::PanelSpec& spec);

    // Every other row as the frame reads it, then the mode: tube preset, overwritten by switch 185 when the module
    // answers, shown on both buttons without a click, then handed to showMode.
    void refreshControls() override;

protected:
    // What a face does besides the buttons with the mode a refresh read. Nothing by default.
    virtual void showMode(bool tube);
    // Whether the shown module is switched on, read under the engine lock; false without one.
    bool moduleEnabled() const;
};
