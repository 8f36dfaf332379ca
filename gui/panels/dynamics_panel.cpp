/*
 * Feeds a gain-reduction meter from a one-shot timer owned by the panel. The constructor binds the
 * timer and arms it. OnCreatePanelAndControls finds the meter among the table's rows, and each
 * tick reads the module's figure into it and re-arms. Ticks that come before the look-up only
 * re-arm.
 */
#include "gui/panels/dynamics_panel.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/controls/simple_progress.h"
#include "gui/panels/tables/dynamics_meter.h"

DynamicsPanel::DynamicsPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                             const tmn::panels::PanelSpec& spec)
    : TablePanel(owner, module, engine, position, spec),
      k(tmn::panels::dynamicsMeterScale(spec.moduleName)),
      timer(std::make_unique<wxTimer>(this, kMeterTimerId)) {
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { meterTick(); }, kMeterTimerId);
    armTimer(kFirstReadingMs);
}

DynamicsPanel::~DynamicsPanel() { timer.reset(); }

bool DynamicsPanel::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    // If several rows match, the last one decides; if its control is not a qwxSimpleProgress, the
    // meter stays null.
    for (size_t i = 0; i < spec().controls.size(); ++i)
        if (std::strcmp(spec().controls[i].resource, tmn::panels::kDynamicsMeterResource) == 0)
            gainReductionMeter = dynamic_cast<qwxSimpleProgress*>(field(i));
    return loaded;
}

void DynamicsPanel::meterTick() {
    timer->Stop();
    if (busy || !gainReductionMeter) {
        armTimer(kReadingPeriodMs);
        return;
    }
    busy = true;
    // NaN marks a reading that getParameter left unwritten, which the test below tells apart from
    // any real figure.
    float reported = std::numeric_limits<float>::quiet_NaN();
    getParameter(tmn::panels::kGainReductionId, &reported);
    qwxModuleCore* core = module();
    const bool enabled = core && core->isEnabled();
    // A bypassed module sets the meter whatever the reading; an enabled one does so only when a
    // figure arrived.
    if (!enabled || !std::isnan(reported)) {
        gainReductionMeter->setValue(tmn::panels::dynamicsMeterValue(k, reported, enabled));
        gainReductionMeter->Update();
    }
    // The timer is re-armed before busy clears, so the next tick comes one period after this one's
    // end.
    armTimer(kReadingPeriodMs);
    busy = false;
}

void DynamicsPanel::armTimer(int milliseconds) {
    if (!timer->StartOnce(milliseconds)) pbLog(tmn::LogLevel::Error, "Could not start timer");
}
