#pragma once

#include "gui/panels/table_panel.h"

// The face of the multi-tap delays (delay_gui, and delay2_gui on its own background): one resource serves every tap
// count; the panel removes the knobs and labels of the taps its module lacks, offers the two filters of each tap it
// has to the tweak dialog, and has a tap-tempo footswitch whose press lasts while the mouse button is held. A tap
// that changes the delay time makes the module reflect the panel. GUI thread.
class delay_gui : public TablePanel {
public:
    // The tap-tempo switch, sent on at every press.
    static constexpr int kTapTempoId = 197;

    delay_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);

    // The frame's loading, then the tap button's press without a release timer and the removal of the taps the
    // module lacks.
    bool OnCreatePanelAndControls() override;
    // The frame's reading of every remaining row, then the tap button off without a click.
    void refreshControls() override;
    // The two filters of each tap the module has, one column per tap.
    bool registerTweakComponents(tmn::TweakRegistrar& registrar, int* columnCounter) override;

protected:
    delay_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
              const tmn::panels::PanelSpec& spec);

    // "IDS_TAP": one tap, whatever the button's state; the button is left as it is and nothing is read back.
    void onDialogRow(const tmn::panels::ControlRow& row) override;

private:
    // The module's tap count, read under the engine lock; the table's own without a delay module.
    int tapCount() const;
};
