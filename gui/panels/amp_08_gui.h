#pragma once

#include "gui/panels/table_panel.h"

// The face of amp_08: its table, and the channel rule after every refresh. "IDS_CHANNEL" on runs the guitar channel,
// which enables "IDS_BRIGHT" and "IDS_EQ_MID"; off runs the bass channel, which enables "IDS_DEEP". While the module
// is bypassed all three are greyed with the rest. GUI thread.
class amp_08_gui : public TablePanel {
public:
    amp_08_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);

    // The frame's refresh, then the channel rule.
    void refreshControls() override;

private:
    // Enables or greys the control of the table's row named resource; a control the skin lacks is passed over.
    void enableRow(const char* resource, bool enabled);
    // The module's enabled flag, false without a module.
    bool moduleEnabled() const;
};
