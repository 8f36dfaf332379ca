/*
 * Connects the engine to the wx GUI. Calls made on the GUI thread act on windows at once; calls
 * from other threads set flags or queue entries in a GuiPendingWork, which a 10 ms timer drains on
 * the GUI thread. Draining goes through Drainer, which deletes queued panels itself and forwards
 * rebuilds, freezes and reflects to the column handler (the main panel, once createMainPanel has
 * built it). A service request is answered by the owner's function, else the served engine, else
 * the bridge's own posted tasks. The destructor clears every target before a last drain, so that
 * drain only deletes queued panels and runs posted tasks.
 */
#include "gui/bridge/wx_gui_bridge.h"

#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/midi_map_dialog.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/chooser.h"
#include "gui/controls/message_box.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/shift_key_query.h"
#include "gui/tweak/tweak_module_dialog.h"

namespace tmn {

namespace {

// Posted work waits about this long, plus whatever time the GUI thread is busy, before the timer
// drains it.
constexpr int kPollIntervalMs = 10;

}  // namespace

// Runs the drained work on the GUI thread: panel deletion and the engine's service here, the rest in the main panel.
class WxGuiBridge::Drainer : public GuiPendingWorkHandler {
public:
    explicit Drainer(WxGuiBridge& owner) : bridge(owner) {}

    // Only panels queued by destroyPanel from other threads arrive here, and those were detached
    // before they were queued.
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
    // The owner's service comes first because it holds its own lock around the engine's service.
    // With neither an owner's service nor a served engine, only the bridge's own posted tasks run.
    void serviceGui() override {
        if (bridge.ownerService)
            bridge.ownerService();
        else if (bridge.servedEngine)
            bridge.servedEngine->serviceGuiRequests();
        else
            bridge.runPostedTasks();
    }
    // Once the destructor has set closing, posted boxes are no longer shown while the windows are
    // being torn down.
    void showPostedMessages() override {
        if (!bridge.closing) bridge.showPostedMessages();
    }

private:
    WxGuiBridge& bridge;  // the bridge whose pointers decide where the work goes
};

// The drainer is built in the initialiser list, so it exists before the timer can fire. Both the
// timer lambda and the modal guard listener capture this, so the destructor unhooks both first.
WxGuiBridge::WxGuiBridge() : drainer(std::make_unique<Drainer>(*this)) {
    installWxMessagePresenter();
    installWxShiftKeyQuery();
    pollTimer = std::make_unique<wxTimer>();
    // A tick drains only when something is pending, so an idle tick costs one check.
    pollTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (pending.hasWork()) drainPendingWork();
    });
    pollTimer->Start(kPollIntervalMs);
    // When the modal guard's count returns to 0, it requests GUI service.
    ModalGuard::instance().addReturnListener(this, [this] { requestGuiService(); });
}

WxGuiBridge::~WxGuiBridge() {
    // Set first so that the final drain below shows no boxes.
    closing = true;
    ModalGuard::instance().removeReturnListener(this);
    // The listener and the timer go before any state, so neither can call into a bridge that is
    // half torn down.
    pollTimer->Stop();
    // The panel goes while the pointers still name it. The targets are cleared next, so the final
    // drain can only delete queued panels and run tasks.
    destroyMainPanel();
    servedEngine = nullptr;
    ownerService = nullptr;
    columnHandler = nullptr;
    drainPendingWork();
    // Posted tasks run only on the GUI thread; from any other thread they are left unrun.
    if (wxIsMainThread()) runPostedTasks();
}

bool WxGuiBridge::isShiftKeyDown() { return wxGetKeyState(WXK_SHIFT); }

// The width a vertical wxScrollBar really takes, measured once on the GUI thread from a bar in a hidden frame; the
// theme's metric before that, off the GUI thread.
int WxGuiBridge::verticalScrollbarWidth() {
    if (!wxIsMainThread()) return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    // Initialised once, on the first GUI-thread call. A best width of 0 or less falls back to the
    // theme metric.
    static const int measured = [] {
        auto* probe = new wxFrame(nullptr, wxID_ANY, wxString());
        auto* bar = new wxScrollBar(probe, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        const int width = bar->GetBestSize().x;
        // The frame is never shown; destroying it takes the bar with it.
        probe->Destroy();
        return width > 0 ? width : wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    }();
    return measured;
}

std::string WxGuiBridge::chooseFile(const std::string& message, const std::string& wildcard, int style) {
    FileRequest request;
    request.message = message;
    request.wildcard = wildcard;
    request.style = style;
    // A cancelled chooser gives no value, so the caller receives an empty string.
    return chooser().chooseFile(request).value_or(std::string());
}

bool WxGuiBridge::isGuiThread() { return wxIsMainThread(); }

std::unique_ptr<MidiMapDialog> WxGuiBridge::createMidiMapDialog(GuiParent parent, const std::string& title, int width,
                                                                int height) {
    return tmn::createMidiMapDialog(parent, title, width, height);
}

void WxGuiBridge::showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) {
    auto* owner = dynamic_cast<qwxModulePanel*>(panel);
    // It needs an attached qwxModulePanel that has a module, called on the GUI thread; anything
    // else returns with no dialog.
    if (!owner || !owner->module() || owner->isDetached() || !wxIsMainThread()) return;
    tweakModuleDialog dialog(owner, wxString::FromUTF8(title), wxSize(width, height));
    // The dialog lives on the stack and is destroyed when the modal call returns.
    showOwnModal(dialog);
}

bool WxGuiBridge::isInModalLoop() { return ModalGuard::instance().isInModalLoop(); }

void WxGuiBridge::beginBusyCursor() { wxBeginBusyCursor(); }

void WxGuiBridge::endBusyCursor() { wxEndBusyCursor(); }

std::string WxGuiBridge::toolkitVersionText() { return std::string(wxGetLibraryVersionInfo().ToString().utf8_str()); }

void WxGuiBridge::postReflectChainHeader() { pending.postReflectChainHeader(); }

void WxGuiBridge::postReflect(ModulePanel* panel, bool updateControlsEnabled) {
    pending.postReflect(panel, updateControlsEnabled);
}

void WxGuiBridge::requestGuiService() { pending.postGuiService(); }

void WxGuiBridge::postMessage(int style, const std::string& text) {
    // Only a box that queueMessage accepted sets the messages flag; a refused box posts nothing.
    if (queueMessage(style, text)) pending.postMessages();
}

MainPanel* WxGuiBridge::createMainPanel(GuiParent parent) {
    // A second call returns the panel already built, whatever parent it is given.
    if (builtPanel) return builtPanel;
    if (!servedEngine || !parent) return nullptr;
    // From here on, drained rebuilds, freezes and reflects reach this panel as the column handler.
    builtPanel = new TMNGUI(static_cast<wxWindow*>(parent), servedEngine, *this);
    columnHandler = builtPanel;
    return builtPanel;
}

void WxGuiBridge::destroyMainPanel() {
    // The panel is forgotten before it is deleted. Anything reached during its deletion then finds
    // no main panel through the bridge.
    TMNGUI* dying = builtPanel;
    forgetMainPanel(dying);
    delete dying;
}

bool WxGuiBridge::forgetMainPanel(MainPanel* panel) noexcept {
    // Only the panel this bridge built is forgotten; null or any other panel returns false and
    // changes nothing. A column handler set through setColumnHandler to a different object stays.
    if (!panel || panel != builtPanel) return false;
    if (columnHandler == builtPanel) columnHandler = nullptr;
    builtPanel = nullptr;
    return true;
}

void WxGuiBridge::refreshMainPanel() {
    if (builtPanel) builtPanel->refreshModuleConfiguration(true);
}

void WxGuiBridge::refreshProgramLists() {
    // Off the GUI thread, these two do nothing; unlike refreshes, they are not posted.
    if (builtPanel && wxIsMainThread()) builtPanel->chainHeader()->refreshProgramLists();
}

void WxGuiBridge::selectProgramAndBank(int program, int bank) {
    if (builtPanel && wxIsMainThread()) builtPanel->chainHeader()->selectProgramAndBank(program, bank);
}

void WxGuiBridge::refreshModuleConfiguration(bool synchronous) {
    // Off the GUI thread the rebuild is posted and synchronous is ignored. The drain later hands
    // it to the column handler.
    if (!wxIsMainThread()) {
        pending.postRefreshModules();
        return;
    }
    if (builtPanel) builtPanel->refreshModuleConfiguration(synchronous);
}

void WxGuiBridge::freezeMainPanelOnce() {
    if (!wxIsMainThread()) {
        pending.postFreezeOnce();
        return;
    }
    if (builtPanel) builtPanel->freezeOnce();
}

void WxGuiBridge::reflect(ModulePanel* panel, bool updateControlsEnabled) {
    auto* modulePanel = dynamic_cast<qwxModulePanel*>(panel);
    // Off the GUI thread, or for a panel of another type, nothing is reflected and nothing is
    // posted.
    if (!modulePanel || !wxIsMainThread()) return;
    modulePanel->reflectGUI(true);
    if (updateControlsEnabled) modulePanel->updateControlsEnabled();
}

void WxGuiBridge::saveScreenshot(ModulePanel* panel) {
    if (auto* modulePanel = dynamic_cast<qwxModulePanel*>(panel)) modulePanel->saveScreenshot();
}

void WxGuiBridge::destroyPanel(ModulePanel* panel) {
    if (!panel) return;
    // The panel is detached on every thread before it is deleted or queued.
    if (auto* modulePanel = dynamic_cast<qwxModulePanel*>(panel)) modulePanel->detach();
    if (wxIsMainThread()) {
        // Removing the panel from the pending work first means no later drain touches the freed
        // panel.
        pending.forget(panel);
        delete panel;
        return;
    }
    // When the queue is full, the panel is logged, left detached and never deleted.
    if (!pending.postDestroy(panel)) pbLog(LogLevel::Error, "Panel destroy queue full; the panel is left detached");
}

void WxGuiBridge::drainPendingWork() { pending.drain(*drainer); }

void installWxGuiBridgeFactory() {
    // The presenter and the shift query are installed before any bridge exists; each bridge's
    // constructor installs them again.
    installWxMessagePresenter();
    installWxShiftKeyQuery();
    setGuiBridgeFactory([] { return std::make_unique<WxGuiBridge>(); });
}

}  // namespace tmn
