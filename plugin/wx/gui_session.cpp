/*
 * Ties one effect's GUI session together: the bridge is given the engine and a callback that
 * serves the effect's main thread, is attached to the effect, and then a heartbeat timer reports
 * each turn of the loop.
 */
#include "plugin/wx/gui_session.h"

#include "engine/generic_native.h"
#include "plugin/service_thread.h"

namespace tmn {

namespace {

// Two turns within the service thread's grace while the loop runs.
constexpr int kHeartbeatMs = static_cast<int>(ServiceThread::kGrace.count() / 2);

}  // namespace

GuiSession::GuiSession(const TmnGuiEffect& effect)
    : engineBridge(std::make_unique<WxGuiBridge>()), windows(std::make_unique<wxVstEditor>(effect)) {
    engineBridge->serveEngine(static_cast<qwxGenericNative*>(effect.engine));
    engineBridge->serveThrough([effect] { effect.serveMainThread(effect.context); });
    effect.attachBridge(effect.context, static_cast<EngineGuiBridge*>(engineBridge.get()));
    // The turn is reported at once, so the effect counts the GUI thread as serving before the
    // first timer tick.
    effect.timerTurned(effect.context);
    heartbeat.Bind(wxEVT_TIMER, [effect](wxTimerEvent&) { effect.timerTurned(effect.context); });
    heartbeat.Start(kHeartbeatMs);
}

}  // namespace tmn
