#pragma once

#include "gui/panels/table_panel.h"

// The face of both branch markers of the chain splitter: it names its branch, "Signal chain A" or "Signal chain B",
// on that branch's background, and binds nothing. The branch flag is chosen when the panel is made, before its set-up:
// utl_splitter_b's creator makes the panel with it set. GUI thread.
class utl_splitter_a_gui : public TablePanel {
public:
    utl_splitter_a_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                       bool branchB = false);

    // The frame's loading, then the branch's name written once.
    bool OnCreatePanelAndControls() override;

    bool showsBranchB() const { return branchB; }

private:
    bool branchB;  // shows branch B, else branch A
};

// The catalogue's face of utl_splitter_b: no class of its own; its panels are utl_splitter_a_gui showing branch B.
class utl_splitter_b_face;
