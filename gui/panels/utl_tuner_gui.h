#pragma once

#include <string>

#include <wx/timer.h>

#include "gui/controls/font_bunch.h"
#include "gui/models/tuner_display.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"

class qwxStaticBitmap;

// The chromatic tuner's face: a cents scale with a needle and a strobe with the note's name, drawn by the display
// timer (id 99) from note, cents and clarity read through the locked accessors, every 100 ms while the module is
// prepared and enabled and every second otherwise. The reference knob sends whole hertz; the noise button sends its
// switch and never lights. The module measures only while it has this panel. GUI thread.
class utl_tuner_gui : public TablePanel {
public:
    static constexpr int kDisplayTimerId = 99;
    static constexpr int kTickMs = 100;
    static constexpr int kIdleTickMs = 1000;

    utl_tuner_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                  const tmn::panels::PanelSpec& spec = tmn::panels::utlTunerGuiSpec());

    bool OnCreatePanelAndControls() override;
    void refreshControls() override;

    // One tick of the display timer: draws, then restarts the timer as a one-shot.
    void onDisplayTick();
    wxTimer& displayTimer() { return timer; }
    // What the ticks left: the needle's position in cents, the strobe's phase in pixels and the names the last tick
    // drew on the scale and in the strobe ("" for none).
    float needleCents() const { return needle; }
    float strobePhase() const { return strobe.phase(); }
    const std::string& scaleNameDrawn() const { return scaleName; }
    const std::string& strobeNameDrawn() const { return strobeName; }

protected:
    void onSpecialRow(const tmn::panels::ControlRow& row) override;
    void onDialogRow(const tmn::panels::ControlRow& row) override;

private:
    tmn::TunerReading readModule();
    // The module's name of the note: "" outside its table, or without a module.
    std::string noteName(int index) const;
    void drawScale(const tmn::TunerReading& now, double jump);
    void drawStrobe(const tmn::TunerReading& now, double jump);
    // Draws the text anti-aliased on a transparent background.
    void drawText(qwxBitmap& image, const std::string& text, int pixels, bool bold, tmn::Rgb colour, int x, int y);

    wxTimer timer;                               // the display timer, id 99
    qwxFontBunch fonts;                          // the default face's fonts
    qwxStaticBitmap* scale = nullptr;            // "IDS_GRAPH_BITMAP", or null
    qwxStaticBitmap* strobeView = nullptr;       // "IDS_STROBE_BITMAP", or null
    qwxBitmap scaleImage;                        // the scale's skin image with the marks; empty without one
    qwxBitmap strobeImage;                       // the strobe's skin image; empty without one
    tmn::TunerReading previous{-1, 0.0f, 0.0f};  // the last tick's reading
    float needle = 0.0f;                         // the needle's position in cents
    tmn::TunerStrobe strobe;                     // phase and last clear note
    std::string scaleName;                       // the name the last tick drew on the scale
    std::string strobeName;                      // the name the last tick drew in the strobe
};
