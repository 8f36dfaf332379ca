/*
 * Drives the level-meter faces. OnCreatePanelAndControls binds and starts a repeating timer. Each
 * tick updates both meters, then advances the learn countdown; on a learn tick every level knob
 * takes and sends the level its peak teaches. The level knobs and the learn button are special
 * rows handled here. The countdown is state shared by the button press, the knob handler and the
 * tick.
 */
#include "gui/panels/level_meter_panel.h"

#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "gui/controls/push_button.h"
#include "gui/panels/tables/instrument_rows.h"
#include "modules/tools/utl_levels.h"
#include "modules/tools/utl_stereo_levels.h"

using tmn::panels::Binding;
using tmn::panels::ControlKind;
using tmn::panels::ControlRow;

namespace {

// The meters and the readings they show.
struct Meter {
    const char* resource;
    int id;
};
// Left meter reads kMeter0Id and right kMeter1Id; a face without one of these controls skips it on
// each tick.
constexpr Meter kMeters[] = {{tmn::panels::kLeftMeterResource, utl_levels::kMeter0Id},
                             {tmn::panels::kRightMeterResource, utl_levels::kMeter1Id}};

// Level knobs are the only special knobs; onSpecialRow treats every other special row as the learn
// button.
bool isLevelKnob(const ControlRow& row) { return row.kind == ControlKind::Knob && row.binding == Binding::Special; }

// The peak a level knob learns from: the right channel's for the right level, else the left one's (both channels'
// in mono).
int peakIdOf(const ControlRow& row) {
    // kRightLevelId learns from kPeak1Id; any other level id, including mono's only one, learns
    // from kPeakId.
    return row.parameterId == utl_stereo_levels::kRightLevelId ? utl_stereo_levels::kPeak1Id : utl_levels::kPeakId;
}

}  // namespace

LevelMeterPanel::LevelMeterPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                                 PanelPosition position, const tmn::panels::PanelSpec& spec)
    : TablePanel(owner, module, engine, position, spec), timer(this, kMeterTimerId) {}

bool LevelMeterPanel::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { onMeterTick(); }, kMeterTimerId);
    // The timer starts only after the frame is loaded, so its ticks find the controls; a failure
    // to start is only logged.
    if (!timer.Start(kMeterTickMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
    return loaded;
}

qwxControl* LevelMeterPanel::controlOf(const char* resource) const {
    return dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID(resource)));
}

void LevelMeterPanel::showReading(qwxControl& control, int id) {
    // Starting from the control's own value leaves it unchanged when the reading is not written.
    float value = control.getValue();
    getParameter(id, &value);
    control.setValue(value);
}

void LevelMeterPanel::refreshControls() {
    TablePanel::refreshControls();
    for (const ControlRow& row : spec().controls)
        if (isLevelKnob(row))
            if (qwxControl* knob = controlOf(row.resource)) showReading(*knob, row.parameterId);
}

void LevelMeterPanel::stopLearning() {
    // The button is turned off without a click, so no learn row is sent back.
    countdown.stop();
    if (auto* learn = dynamic_cast<qwxPushButton*>(controlOf(tmn::panels::kLearnResource)))
        learn->setState(false, false);
}

void LevelMeterPanel::onSpecialRow(const ControlRow& row) {
    if (isLevelKnob(row)) {
        // Learning ends before the hand-set value is sent, so a later tick cannot overwrite the
        // knob.
        stopLearning();
        if (qwxControl* knob = controlOf(row.resource)) setParameter(row.parameterId, knob->getValue());
        return;
    }
    auto* learn = dynamic_cast<qwxPushButton*>(controlOf(row.resource));
    if (!learn) return;
    // Releasing the button only stops the countdown; nothing is sent to the module.
    if (!learn->state()) {
        countdown.stop();
        return;
    }
    // The countdown starts before the switch goes on, so the next tick already counts.
    countdown.start();
    setSwitchParameter(row.parameterId, true);
}

void LevelMeterPanel::onMeterTick() {
    // Without the level knob nothing runs, neither the meters nor the countdown.
    if (!controlOf(tmn::panels::kLevelKnobResource)) return;
    for (const Meter& meter : kMeters) {
        qwxControl* control = controlOf(meter.resource);
        if (!control) continue;
        showReading(*control, meter.id);
        control->Update();
    }
    // Meters update on every tick; only a Learn tick goes on to the knobs, and Finished turns the
    // button off without a click.
    switch (countdown.tick()) {
    case tmn::LearnCountdown::Tick::Idle:
        return;
    case tmn::LearnCountdown::Tick::Finished:
        if (auto* learn = dynamic_cast<qwxPushButton*>(controlOf(tmn::panels::kLearnResource)))
            learn->setState(false, false);
        return;
    case tmn::LearnCountdown::Tick::Learn:
        break;
    }
    for (const ControlRow& row : spec().controls)
        if (isLevelKnob(row)) learnLevel(row);
}

void LevelMeterPanel::learnLevel(const ControlRow& row) {
    // A peak left unwritten teaches from 0. The level is sent even when the knob is missing.
    float peak = 0.0f;
    getParameter(peakIdOf(row), &peak);
    const float level = tmn::learntLevel(peak);
    if (qwxControl* knob = controlOf(row.resource)) knob->setValue(level);
    setParameter(row.parameterId, level);
}
