/*
 * Runs the single tuner panel. Set-up draws the scale marks once into a copy of the scale's skin
 * image, copies the strobe's skin and arms a one-shot timer. Each active tick reads note, cents
 * and clarity, measures the jump from the previous reading and redraws the needle scale and the
 * strobe, each faded toward its prepared image; the reading is then kept for the next tick.
 * Refreshes read the reference pitch and always turn the noise button off.
 */
#include "gui/panels/utl_tuner_gui.h"

#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/controls/knob.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/push_button.h"
#include "gui/controls/static_bitmap.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/instrument_rows.h"
#include "modules/tools/utl_tuner.h"

using tmn::TunerReading;

utl_tuner_gui::utl_tuner_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                             const tmn::panels::PanelSpec& spec)
    : TablePanel(owner, module, engine, position, spec), timer(this, kDisplayTimerId) {}

bool utl_tuner_gui::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    scale = dynamic_cast<qwxStaticBitmap*>(FindWindow(wxXmlResource::GetXRCID(tmn::panels::kTunerScaleResource)));
    if (scale && scale->hasSkinPicture()) {
        scaleImage = scale->picture();
        const int w = scaleImage.width();
        const int h = scaleImage.height();
        // The marks are drawn into scaleImage, so every later fade returns toward an image that
        // already has them.
        for (float cents : tmn::kScaleMarkCents) {
            const tmn::ScalePoint inner = tmn::scalePoint(w, h, cents, tmn::kScaleMarkInner);
            const tmn::ScalePoint outer = tmn::scalePoint(w, h, cents, tmn::kScaleMarkOuter);
            qwxBitmap::drawLine(scaleImage, inner.x, inner.y, outer.x, outer.y, tmn::kScaleMarkOpacity,
                                tmn::kScaleMarkColour);
        }
        // The scale shows its marks from the start, not only from the first tick.
        scale->shownPicture() = scaleImage;
    }
    strobeView = dynamic_cast<qwxStaticBitmap*>(FindWindow(wxXmlResource::GetXRCID(tmn::panels::kTunerStrobeResource)));
    if (strobeView && strobeView->hasSkinPicture()) strobeImage = strobeView->picture();
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { onDisplayTick(); }, kDisplayTimerId);
    // A failed start is only logged, and the display then stays still.
    if (!timer.StartOnce(kTickMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
    return loaded;
}

void utl_tuner_gui::refreshControls() {
    TablePanel::refreshControls();
    if (auto* reference = dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID("IDS_A")))) {
        float pitch = reference->getValue();
        getParameter(utl_tuner::kReferenceId, &pitch);
        reference->setValue(pitch);
    }
    // The noise button is shown off at every refresh, whatever the module holds.
    if (auto* noise = dynamic_cast<qwxPushButton*>(FindWindow(wxXmlResource::GetXRCID("IDS_NOISE"))))
        noise->setState(false, false);
}

void utl_tuner_gui::onSpecialRow(const tmn::panels::ControlRow& row) {
    if (row.parameterId != utl_tuner::kReferenceId) return;
    if (auto* reference = dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID(row.resource))))
        setParameter(utl_tuner::kReferenceId, static_cast<float>(reference->getIntValue()));
}

void utl_tuner_gui::onDialogRow(const tmn::panels::ControlRow& row) {
    // The switch is always set to true, whatever the control shows.
    if (row.parameterId == utl_tuner::kIgnoredSwitchId) setSwitchParameter(utl_tuner::kIgnoredSwitchId, true);
}

// Each value starts at 0 and takes what the module writes, whether or not it answers.
TunerReading utl_tuner_gui::readModule() {
    TunerReading reading;
    getIntParameter(utl_tuner::kNoteId, &reading.note);
    getParameter(utl_tuner::kCentsId, &reading.cents);
    getParameter(utl_tuner::kClarityId, &reading.clarity);
    // Whatever the three reads leave goes through finiteReading before any drawing uses it.
    return tmn::finiteReading(reading);
}

std::string utl_tuner_gui::noteName(int index) const {
    std::string name;
    readShownModule([&](qwxModuleCore& shown) {
        if (auto* tuner = dynamic_cast<utl_tuner*>(&shown)) name = tuner->noteName(index);
    });
    return name;
}

void utl_tuner_gui::onDisplayTick() {
    if (!shownModuleActive()) {
        // Idle ticks leave previous untouched, so the first active tick compares against the last
        // active reading.
        timer.StartOnce(kIdleTickMs);
        return;
    }
    const TunerReading now = readModule();
    // The jump is computed once, before both views are drawn, and previous is updated only
    // afterwards, so both views use the same comparison.
    const double jump = tmn::noteJump(now, previous);
    // A view without a skin image is skipped; the other is still drawn.
    if (scale && scaleImage.hasPixelData()) drawScale(now, jump);
    if (strobeView && strobeImage.hasPixelData()) drawStrobe(now, jump);
    previous = now;
    timer.StartOnce(kTickMs);
}

void utl_tuner_gui::drawScale(const TunerReading& now, double jump) {
    qwxBitmap& shown = scale->shownPicture();
    qwxBitmap::blend(shown, scaleImage, 0, 0, scaleImage.width(), scaleImage.height(), 0, 0, tmn::kScaleFade);
    // The needle moves from its last position via nextNeedle and carries over between ticks,
    // rather than jumping to the cents value.
    needle = tmn::nextNeedle(needle, now.cents);
    const int w = shown.width();
    const int h = shown.height();
    const tmn::ScalePoint inner = tmn::scalePoint(w, h, needle, tmn::kNeedleInner);
    const tmn::ScalePoint outer = tmn::scalePoint(w, h, needle, tmn::kNeedleOuter);
    // The needle's opacity depends on the jump between readings.
    qwxBitmap::drawLine(shown, inner.x, inner.y, outer.x, outer.y, tmn::needleOpacity(jump), tmn::Rgb{0, 0, 0});
    // Cleared each tick, so scaleName holds only a name actually drawn on this tick.
    scaleName.clear();
    // The scale and the strobe use separate jump limits, so one can show the note name while the
    // other does not.
    if (tmn::showsNoteName(now, previous, jump, tmn::kScaleNameJump)) {
        scaleName = noteName(now.note);
        drawText(shown, scaleName, tmn::kScaleNamePixels, false, tmn::Rgb{0, 0, 0}, w / 2 + tmn::kScaleNameLeft,
                 h - tmn::kScaleNameAbove);
    }
    scale->markDirty(true);
}

void utl_tuner_gui::drawStrobe(const TunerReading& now, double jump) {
    qwxBitmap& shown = strobeView->shownPicture();
    qwxBitmap::blend(shown, strobeImage, 0, 0, strobeImage.width(), strobeImage.height(), 0, 0, 0.75f);
    const bool clear = tmn::showsNoteName(now, previous, jump, tmn::kStrobeNameJump);
    // When the name is not shown strobeName is empty, and drawText then draws nothing.
    strobeName = clear ? noteName(now.note) : std::string();
    drawText(shown, strobeName, tmn::kStrobeNamePixels, true, tmn::kStrobeNameColour, tmn::kStrobeNameX,
             tmn::kStrobeNameY);
    // The phase advances with the reading, and the bar colour depends on whether the name is
    // shown.
    strobe.advance(now, clear);
    const tmn::Rgb colour = tmn::tunerStrobeColour(clear);
    const tmn::StrobeBars bars = tmn::strobeBars(strobe.phase(), tmn::kTunerStrobe, shown.width(), shown.height());
    for (int k = 0; k < bars.count; ++k) {
        const tmn::StrobeBar& bar = bars.bars[static_cast<size_t>(k)];
        qwxBitmap::fillRect(shown, colour, bar.left, bar.top, bar.right, bar.bottom, -1, -1, -1, -1);
    }
    strobeView->markDirty(true);
}

void utl_tuner_gui::drawText(qwxBitmap& image, const std::string& text, int pixels, bool bold, tmn::Rgb colour, int x,
                             int y) {
    // Empty text returns before a memory DC is opened on the image.
    if (text.empty()) return;
    qwxMemoryDC dc(image);
    dc.SetFont(*fonts.getFont(pixels, bold));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxColour(colour.red, colour.green, colour.blue));
    dc.DrawText(wxString::FromUTF8(text.c_str()), x, y);
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_tuner_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_tuner_gui>(module, owner, position);
}

}  // namespace tmn::panels
