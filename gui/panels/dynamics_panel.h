#pragma once

#include <memory>

#include <wx/timer.h>

#include "gui/panels/table_panel.h"

class qwxSimpleProgress;

// The frame of the dynamics faces (compressor2_gui, compressor_tube_gui, compressor_simple_gui, limiter_gui): a
// gain-reduction meter that a one-shot timer of the panel feeds from the module's parameter 120, scaled by the face's
// factor k; 0 while the module is bypassed. The first reading comes 50 ms after construction, each next one 100 ms
// after the previous one ended, so a slow reading delays the next instead of letting timer events queue up. GUI thread.
class DynamicsPanel : public TablePanel {
public:
    // The meter timer's id and its two periods in ms.
    static constexpr int kMeterTimerId = 100;
    static constexpr int kFirstReadingMs = 50;
    static constexpr int kReadingPeriodMs = 100;

    DynamicsPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                  const tmn::panels::PanelSpec& spec);
    // Deletes the timer, which stops it, before the frame is taken down.
    ~DynamicsPanel() override;

    bool OnCreatePanelAndControls() override;

    // One timer event: reads the module's figure into the meter, shown at once, and re-arms the timer. Before the
    // meter is looked up, or while a reading is still at work, it only re-arms. A reading the module leaves unwritten
    // keeps the meter as it was.
    void meterTick();

    const wxTimer& meterTimer() const { return *timer; }
    // The meter, or null before the look-up or when the skin has none.
    qwxSimpleProgress* meter() const { return gainReductionMeter; }

private:
    void armTimer(int milliseconds);

    float k;                                          // meter value per reported unit, by the face's module
    std::unique_ptr<wxTimer> timer;                   // id kMeterTimerId, owned by the panel, one-shot
    qwxSimpleProgress* gainReductionMeter = nullptr;  // "IDS_PROGRESS_COMPRESSION", a child window, or null
    bool busy = false;                                // a reading is at work
};
