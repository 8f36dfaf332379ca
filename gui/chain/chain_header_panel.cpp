#include "gui/chain/chain_header_panel.h"

#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "gui/controls/simple_progress.h"
#include "gui/models/chain_header_meters.h"

namespace {

constexpr int kMeterPeriodMs = 100;

}  // namespace

chainHeaderPanel::chainHeaderPanel(MainPanel* owner, qwxGenericNative* engine)
    : qwxModulePanel(owner, nullptr, engine, {0, 0}) {
    meterTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnMeterTimer(); });
}

bool chainHeaderPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    if (!parent || !wxXmlResource::Get()->LoadPanel(this, parent, "IDS_CHAINHEADERPANEL")) return false;
    inputMeter = meter("IDS_PROGRESS_INPUT");
    converterMeter = meter("IDS_PROGRESS_DAC");
    outputMeter = meter("IDS_PROGRESS_OUTPUT");
    limitLamp = meter("IDS_LIMIT_LAMP");
    meterTimer.Start(kMeterPeriodMs);
    return true;
}

qwxSimpleProgress* chainHeaderPanel::meter(const char* id) const {
    return dynamic_cast<qwxSimpleProgress*>(FindWindow(wxXmlResource::GetXRCID(id)));
}

void chainHeaderPanel::OnMeterTimer() {
    qwxGenericNative* levels = engine();
    if (!levels) return;
    if (inputMeter) inputMeter->setValue(tmn::headerMeterValue(levels->getInputMeterAfterGain()));
    if (outputMeter) outputMeter->setValue(tmn::headerMeterValue(levels->getOutputFollower()));
    if (converterMeter) converterMeter->setValue(tmn::headerMeterValue(levels->getInputMeter()));
    if (limitLamp) limitLamp->setValue(levels->getLimiterHold());
}
