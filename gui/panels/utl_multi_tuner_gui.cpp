/*
 * Runs the six-string tuner panel. Set-up finds each string's strobe bitmap and cents text, keeps
 * a copy of the strobe's skin image and arms a one-shot display timer. While the shown module is
 * active, each tick fades every strobe toward that copy, advances its phase by the string's cents
 * and paints bars coloured by its strength. Refreshes read the reference pitch and each string's
 * target note, and the step buttons move a target note and then refresh.
 */
#include "gui/panels/utl_multi_tuner_gui.h"

#include <cstring>

#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/controls/static_bitmap.h"
#include "gui/controls/static_text.h"
#include "gui/panels/panel_registrations.h"
#include "modules/tools/utl_multi_tuner.h"

using tmn::panels::kStringCents;
using tmn::panels::kStringNoteNames;
using tmn::panels::kStringStepDown;
using tmn::panels::kStringStepUp;
using tmn::panels::kStringStrobes;

namespace {

// The weight passed to blend when each tick fades a strobe back toward its skin image.
constexpr float kStringStrobeFade = 0.75f;

// Cents and note ids are interleaved, two per string, while strengths take one each: string 2 uses
// kFirstCentsId + 4, kFirstNoteId + 4 and kFirstClarityId + 2.
int centsIdOf(int string) { return utl_multi_tuner::kFirstCentsId + 2 * string; }
int noteIdOf(int string) { return utl_multi_tuner::kFirstNoteId + 2 * string; }
int strengthIdOf(int string) { return utl_multi_tuner::kFirstClarityId + string; }

}  // namespace

utl_multi_tuner_gui::utl_multi_tuner_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                                         PanelPosition position)
    : TablePanel(owner, module, engine, position, tmn::panels::utlMultiTunerGuiSpec()), timer(this, kDisplayTimerId) {}

bool utl_multi_tuner_gui::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    for (int k = 0; k < kStrings; ++k) {
        StringView& view = strings[static_cast<size_t>(k)];
        view.strobe = dynamic_cast<qwxStaticBitmap*>(FindWindow(wxXmlResource::GetXRCID(kStringStrobes[k])));
        // Without a skin picture strobeImage stays empty, and drawString skips that string on
        // every tick.
        if (view.strobe && view.strobe->hasSkinPicture()) view.strobeImage = view.strobe->picture();
        view.cents = FindWindow(wxXmlResource::GetXRCID(kStringCents[k]));
    }
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { onDisplayTick(); }, kDisplayTimerId);
    // A failed start is only logged, and the strobes then stay still.
    if (!timer.StartOnce(kTickMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
    return loaded;
}

void utl_multi_tuner_gui::refreshControls() {
    TablePanel::refreshControls();
    if (auto* reference = dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID("IDS_A")))) {
        float pitch = reference->getValue();
        getParameter(utl_multi_tuner::kReferenceId, &pitch);
        reference->setValue(pitch);
    }
    for (int k = 0; k < kStrings; ++k) {
        // kHighestTargetNote is used if the module leaves the note unwritten.
        int note = tmn::kHighestTargetNote;
        getIntParameter(noteIdOf(k), &note);
        auto* name = dynamic_cast<qwxStaticText*>(FindWindow(wxXmlResource::GetXRCID(kStringNoteNames[k])));
        // A missing label skips only the text; the note has already been read.
        if (!name) continue;
        name->setLabelText(wxString::FromUTF8(noteName(note).c_str()));
        name->Refresh();
    }
}

void utl_multi_tuner_gui::onSpecialRow(const tmn::panels::ControlRow& row) {
    if (row.parameterId != utl_multi_tuner::kReferenceId) return;
    // The knob's integer value is sent, converted to float.
    if (auto* reference = dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID(row.resource))))
        setParameter(utl_multi_tuner::kReferenceId, static_cast<float>(reference->getIntValue()));
}

void utl_multi_tuner_gui::onDialogRow(const tmn::panels::ControlRow& row) {
    // The switch is always set to true, whatever the control shows.
    if (row.parameterId == utl_multi_tuner::kUnhandledSwitchId) {
        setSwitchParameter(utl_multi_tuner::kUnhandledSwitchId, true);
        return;
    }
    for (int k = 0; k < kStrings; ++k) {
        if (std::strcmp(row.resource, kStringStepUp[k]) == 0) stepTarget(k, 1);
        if (std::strcmp(row.resource, kStringStepDown[k]) == 0) stepTarget(k, -1);
    }
}

void utl_multi_tuner_gui::stepTarget(int string, int step) {
    // If the read leaves the note untouched, the step starts from 0.
    int note = 0;
    getIntParameter(noteIdOf(string), &note);
    // An empty result means no step is possible; nothing is written, but the refresh below still
    // runs.
    if (const std::optional<int> next = tmn::steppedTargetNote(note, step)) setIntParameter(noteIdOf(string), *next);
    // A full refresh so the name label shows the note the module now holds.
    refreshControls();
}

std::string utl_multi_tuner_gui::noteName(int index) const {
    std::string name;
    // Stays empty when no module is shown or the shown module is not a utl_multi_tuner.
    readShownModule([&](qwxModuleCore& shown) {
        if (auto* tuner = dynamic_cast<utl_multi_tuner*>(&shown)) name = tuner->noteName(index);
    });
    return name;
}

void utl_multi_tuner_gui::onDisplayTick() {
    // Idle ticks poll once a second and leave the strobes as last drawn.
    if (!shownModuleActive()) {
        timer.StartOnce(kIdleTickMs);
        return;
    }
    for (int k = 0; k < kStrings; ++k) drawString(k);
    timer.StartOnce(kTickMs);
}

// Each value starts at 0 and takes what the module writes, whether or not it answers.
void utl_multi_tuner_gui::drawString(int string) {
    float cents = 0.0f;
    float strength = 0.0f;
    // Both values are read before the bitmap check, so a string with no strobe still costs two
    // reads.
    getParameter(centsIdOf(string), &cents);
    getParameter(strengthIdOf(string), &strength);
    StringView& view = strings[static_cast<size_t>(string)];
    if (!view.strobe || !view.strobeImage.hasPixelData()) return;
    qwxBitmap& shown = view.strobe->shownPicture();
    qwxBitmap::blend(shown, view.strobeImage, 0, 0, view.strobeImage.width(), view.strobeImage.height(), 0, 0,
                     kStringStrobeFade);
    // The phase carries over between ticks in view.phase, so cents set how fast the bars drift.
    view.phase = tmn::nextStringPhase(view.phase, cents);
    const tmn::Rgb colour = tmn::stringStrobeColour(strength);
    const tmn::StrobeBars bars = tmn::strobeBars(view.phase, tmn::kStringStrobe, shown.width(), shown.height());
    for (int k = 0; k < bars.count; ++k) {
        const tmn::StrobeBar& bar = bars.bars[static_cast<size_t>(k)];
        qwxBitmap::fillRect(shown, colour, bar.left, bar.top, bar.right, bar.bottom, -1, -1, -1, -1);
    }
    // The cents text is written only when that window is a qwxStaticText.
    if (auto* text = dynamic_cast<qwxStaticText*>(view.cents)) {
        text->setLabelText(wxString::FromUTF8(tmn::stringCentsText(cents, strength).c_str()));
        text->Refresh();
    }
    view.strobe->markDirty(true);
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_multi_tuner_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_multi_tuner_gui>(module, owner, position);
}

}  // namespace tmn::panels
