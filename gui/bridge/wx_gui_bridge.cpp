#include "gui/bridge/wx_gui_bridge.h"

#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "gui/controls/chooser.h"
#include "gui/controls/message_box.h"
#include "gui/controls/shift_key_query.h"

namespace tmn {

namespace {

constexpr int kPollIntervalMs = 10;

}  // namespace

// Runs the drained work on the GUI thread: panel deletion and the engine's service here, the rest in the main panel.
class WxGuiBridge::Drainer : public GuiPendingWorkHandler {
public:
    explicit Drainer(WxGuiBridge& owner) : bridge(owner) {}

    void destroyDetachedPanel(ModulePanel* panel) override { delete panel; }
    void freezeOnce() override {
        if (bridge.columnHandler) bridge.columnHandler->freezeOnce();
    }
    void postRefreshModules() override {
        if (bridge.columnHandler) bridge.columnHandler->postRefreshModules();
    }
    void reflectPanel(ModulePanel* panel, bool updateControlsEnabled) override {
        if (bridge.columnHandler) bridge.columnHandler->reflectPanel(panel, updateControlsEnabled);
    }
    void reflectEveryPanel(bool updateControlsEnabled) override {
        if (bridge.columnHandler) bridge.columnHandler->reflectEveryPanel(updateControlsEnabled);
    }
    void reflectChainHeader() override {
        if (bridge.columnHandler) bridge.columnHandler->reflectChainHeader();
    }
    void serviceGui() override {
        if (bridge.servedEngine) bridge.servedEngine->serviceGuiRequests();
    }

private:
    WxGuiBridge& bridge;  // the bridge whose pointers decide where the work goes
};

WxGuiBridge::WxGuiBridge() : drainer(std::make_unique<Drainer>(*this)) {
    installWxMessagePresenter();
    installWxShiftKeyQuery();
    pollTimer = std::make_unique<wxTimer>();
    pollTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (pending.hasWork()) drainPendingWork();
    });
    pollTimer->Start(kPollIntervalMs);
}

WxGuiBridge::~WxGuiBridge() {
    pollTimer->Stop();
    servedEngine = nullptr;
    columnHandler = nullptr;
    drainPendingWork();
}

bool WxGuiBridge::isShiftKeyDown() { return wxGetKeyState(WXK_SHIFT); }

int WxGuiBridge::verticalScrollbarWidth() { return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X); }

std::string WxGuiBridge::chooseFile(const std::string& message, const std::string& wildcard, int style) {
    FileRequest request;
    request.message = message;
    request.wildcard = wildcard;
    request.style = style;
    return chooser().chooseFile(request).value_or(std::string());
}

bool WxGuiBridge::isGuiThread() { return wxIsMainThread(); }

std::string WxGuiBridge::toolkitVersionText() { return std::string(wxGetLibraryVersionInfo().ToString().utf8_str()); }

void WxGuiBridge::postReflectChainHeader() { pending.postReflectChainHeader(); }

void WxGuiBridge::postReflect(ModulePanel* panel, bool updateControlsEnabled) {
    pending.postReflect(panel, updateControlsEnabled);
}

void WxGuiBridge::requestGuiService() { pending.postGuiService(); }

void WxGuiBridge::destroyPanel(ModulePanel* panel) {
    if (!panel) return;
    if (wxIsMainThread()) {
        pending.forget(panel);
        delete panel;
        return;
    }
    if (!pending.postDestroy(panel)) pbLog(LogLevel::Error, "Panel destroy queue full; the panel is left detached");
}

void WxGuiBridge::drainPendingWork() { pending.drain(*drainer); }

void installWxGuiBridgeFactory() {
    installWxMessagePresenter();
    installWxShiftKeyQuery();
    setGuiBridgeFactory([] { return std::make_unique<WxGuiBridge>(); });
}

}  // namespace tmn
