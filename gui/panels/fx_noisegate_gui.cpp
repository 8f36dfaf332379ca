#include <memory>
#include <mutex>
#include <string>

#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "gui/controls/control.h"
#include "gui/controls/push_button.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/noise_gate_tick.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_noisegate.h"
#include "platform/locks.h"

using tmn::panels::kNoiseGateBands;

// The noise gate panel: a meter timer shows every 100 ms how far each band is closed, re-reads the controls after a
// learn press, and greys all but the frequency knob while the module holds its band stage. GUI thread.
class fx_noisegate_gui : public TablePanel {
public:
    static constexpr int kMeterTimerId = 100;
    static constexpr int kMeterPeriodMs = 100;

    fx_noisegate_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);
    ~fx_noisegate_gui() override;

    bool OnCreatePanelAndControls() override;
    void refreshControls() override;

protected:
    void onSpecialRow(const tmn::panels::ControlRow& row) override;

private:
    void onMeterTimer(wxTimerEvent& event);
    void startMeterTimer();
    // What the tick reads of the module, or nothing when it has none or another thread holds the engine lock.
    bool readGate(tmn::panels::NoiseGateReading& reading);
    void applyTick(const tmn::panels::NoiseGateTick& tick);
    wxWindow* control(const char* resource) { return FindWindow(wxXmlResource::GetXRCID(resource)); }

    std::unique_ptr<wxTimer> meterTimer;       // one-shot, re-armed at the end of each tick
    qwxControl* levels[kNoiseGateBands] = {};  // "IDS_LEVEL1" to "IDS_LEVEL4", null until looked up
    bool busy = false;                         // a tick is running
};

fx_noisegate_gui::fx_noisegate_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                                   PanelPosition position)
    : TablePanel(owner, module, engine, position, tmn::panels::fxNoisegateGuiSpec()),
      meterTimer(std::make_unique<wxTimer>(this, kMeterTimerId)) {
    Bind(wxEVT_TIMER, &fx_noisegate_gui::onMeterTimer, this, kMeterTimerId);
    startMeterTimer();
}

fx_noisegate_gui::~fx_noisegate_gui() { meterTimer->Stop(); }

void fx_noisegate_gui::startMeterTimer() {
    if (!meterTimer->StartOnce(kMeterPeriodMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
}

bool fx_noisegate_gui::OnCreatePanelAndControls() {
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    for (int band = 0; band < kNoiseGateBands; ++band)
        levels[band] = dynamic_cast<qwxControl*>(control(("IDS_LEVEL" + std::to_string(band + 1)).c_str()));
    return loaded;
}

void fx_noisegate_gui::onSpecialRow(const tmn::panels::ControlRow& row) {
    if (auto* learn = dynamic_cast<qwxPushButton*>(control(row.resource)))
        setSwitchParameter(row.parameterId, learn->state());
}

// The module answers the learn switch off, so a refresh turns the button off again.
void fx_noisegate_gui::refreshControls() {
    TablePanel::refreshControls();
    if (auto* learn = dynamic_cast<qwxPushButton*>(control("IDS_LEARN"))) {
        bool on = learn->state();
        getSwitchParameter(fx_noisegate::kLearnId, &on);
        learn->setState(on, false);
    }
}

// The audio thread writes the band levels and the hold counter as relaxed atomics; the lock is only tried, so the
// tick never waits for a block, and a module another thread is replacing is never read.
bool fx_noisegate_gui::readGate(tmn::panels::NoiseGateReading& reading) {
    const std::unique_lock<std::recursive_mutex> lock = tryLockEngine();
    if (!lock.owns_lock()) return false;
    const auto* gate = dynamic_cast<const fx_noisegate*>(module());
    if (!gate) return false;
    for (int band = 0; band < kNoiseGateBands; ++band) reading.bandLevels[band] = gate->bandLevel(band, 0);
    reading.holdCounter = gate->holdCounter();
    reading.enabled = gate->isEnabled();
    return true;
}

void fx_noisegate_gui::onMeterTimer(wxTimerEvent&) {
    meterTimer->Stop();
    if (!levels[0] || busy) {
        startMeterTimer();
        return;
    }
    busy = true;
    tmn::panels::NoiseGateReading reading{};
    const auto* learn = dynamic_cast<qwxPushButton*>(control("IDS_LEARN"));
    reading.learnOn = learn && learn->state();
    if (readGate(reading)) applyTick(tmn::panels::noiseGateTick(reading));
    startMeterTimer();
    busy = false;
}

void fx_noisegate_gui::applyTick(const tmn::panels::NoiseGateTick& tick) {
    for (int band = 0; band < kNoiseGateBands; ++band) {
        if (!levels[band]) continue;
        levels[band]->setValue(tick.meters[band]);
        levels[band]->Update();
    }
    if (tick.refresh) refreshControls();
    if (!tick.setsHoldGreying) return;
    for (const char* resource : tmn::panels::kNoiseGateHoldGreyed)
        if (wxWindow* held = control(resource)) held->Enable(tick.heldControlsEnabled);
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<fx_noisegate_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<fx_noisegate_gui>(module, owner, position);
}

}  // namespace tmn::panels
