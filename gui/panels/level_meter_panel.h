#pragma once

#include <wx/timer.h>

#include "gui/models/level_learn.h"
#include "gui/panels/table_panel.h"

class qwxControl;
class qwxPushButton;

// The face of the level meters: two meters fed by a repeating meter timer (id 100, every 100 ms whatever the
// module's state), the output level knob (and in stereo the right channel's) and the learn button, which makes the
// module forget its peak and sets the level from minus the peak for the next 49 ticks, within +-32 dB; a knob move
// stops learning. GUI thread.
class LevelMeterPanel : public TablePanel {
public:
    static constexpr int kMeterTimerId = 100;
    static constexpr int kMeterTickMs = 100;

    LevelMeterPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                    const tmn::panels::PanelSpec& spec);

    bool OnCreatePanelAndControls() override;
    // The level knobs, then the frame's rows.
    void refreshControls() override;

    // One tick of the meter timer.
    void onMeterTick();
    wxTimer& meterTimer() { return timer; }
    bool learning() const { return countdown.learning(); }

protected:
    void onSpecialRow(const tmn::panels::ControlRow& row) override;

private:
    void stopLearning();
    // The control reads the float id into itself, starting from its own value, and is updated at once.
    void showReading(qwxControl& control, int id);
    // The level knob of the table's row: shows and sends the level its channel's peak teaches.
    void learnLevel(const tmn::panels::ControlRow& row);
    qwxControl* controlOf(const char* resource) const;

    wxTimer timer;                  // the meter timer, id 100
    tmn::LearnCountdown countdown;  // the learn ticks left
};
