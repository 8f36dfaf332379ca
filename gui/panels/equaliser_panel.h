#pragma once

#include "gui/panels/table_panel.h"

// The frame of the parametric equaliser faces (eq8_gui, fx_01_gui): a band's filter-type knob names its type in its
// value tip, and the greying is the bands' own rule: a band's frequency, gain, Q and type knobs and its order button
// are usable only while the band and the module are both on, its on button always. Each refresh re-reads the module's
// flag once and every band's values, and greys as it goes; greying is that refresh. GUI thread.
class EqualiserPanel : public TablePanel {
public:
    EqualiserPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                   const tmn::panels::PanelSpec& spec);

    void refreshControls() override;

protected:
    void updateOwnGreying() override;
    void afterRowSent(const tmn::panels::ControlRow& row, wxWindow* control) override;

private:
    // Reads one band, from its row at first, and greys it by its switch and the module's flag.
    void refreshBand(size_t first, bool moduleOn);
};
