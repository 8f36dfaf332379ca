#pragma once

#include <array>
#include <string>

#include <wx/timer.h>

#include "gui/models/tuner_display.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"

class qwxStaticBitmap;

// The six-string tuner's face: per string a strobe and its cents, the target note's name and two buttons that step
// it, limited to the module's notes and "-". The display timer (id 99) reads each string's cents and strength through
// the locked accessors every 100 ms while the module is prepared and enabled, every second otherwise. The module
// measures only while it has this panel. GUI thread.
class utl_multi_tuner_gui : public TablePanel {
public:
    static constexpr int kDisplayTimerId = 99;
    static constexpr int kTickMs = 100;
    static constexpr int kIdleTickMs = 1000;
    static constexpr int kStrings = tmn::panels::kTunerStrings;

    utl_multi_tuner_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);

    bool OnCreatePanelAndControls() override;
    // The reference, the mute switch, then each string's target name, looked up anew.
    void refreshControls() override;

    // One tick of the display timer: draws every string, then restarts the timer as a one-shot.
    void onDisplayTick();
    wxTimer& displayTimer() { return timer; }
    // A string's strobe phase in pixels; string 0 is the low E.
    float stringPhase(int string) const { return strings[static_cast<size_t>(string)].phase; }

protected:
    void onSpecialRow(const tmn::panels::ControlRow& row) override;
    void onDialogRow(const tmn::panels::ControlRow& row) override;

private:
    // What the panel keeps of one string.
    struct StringView {
        qwxStaticBitmap* strobe = nullptr;  // "IDS_STROBE_BITMAP_k", or null
        qwxBitmap strobeImage;              // its skin image; empty without one
        wxWindow* cents = nullptr;          // "IDS_SAY_CENTS_k", or null
        float phase = 0.0f;                 // the strobe's phase in pixels
    };

    // The module's name of the note: "-" outside its table, "" without a module.
    std::string noteName(int index) const;
    void drawString(int string);
    // Steps the string's target note by +1 or -1 within the notes and "-", then refreshes.
    void stepTarget(int string, int step);

    wxTimer timer;                             // the display timer, id 99
    std::array<StringView, kStrings> strings;  // low E first
};
