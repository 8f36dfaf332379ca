#pragma once

#include <functional>
#include <memory>

#include "engine/bridge/gui_bridge.h"
#include "gui/models/gui_pending_work.h"

class wxTimer;
class TMNGUI;

namespace tmn {

// The engine's bridge to the wx GUI. Message boxes reach the engine's message entry (qwxMessageText), which this
// bridge routes to the wx message box; boxes posted from a host's call or under the engine lock are shown by the
// timer below; file requests go through the chooser seam. Work posted from other threads
// waits in a GuiPendingWork that a GUI-thread timer polls every few milliseconds, so posting makes no system call.
// Entries whose windows do not exist yet answer as the null bridge does.
class WxGuiBridge : public NullGuiBridge {
public:
    // Installs the wx message box and starts the polling timer. GUI thread.
    WxGuiBridge();
    ~WxGuiBridge() override;

    bool isShiftKeyDown() override;
    int verticalScrollbarWidth() override;
    std::string chooseFile(const std::string& message, const std::string& wildcard, int style) override;
    bool isGuiThread() override;
    // The MIDI map dialog (gui/chain/midi_map_dialog.h) as a child of a wxWindow parent. GUI thread.
    std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent parent, const std::string& title, int width,
                                                       int height) override;
    // The tweak dialog of a module panel (a qwxModulePanel with a module), shown modally and destroyed. GUI thread.
    void showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) override;
    // The process's modal guard (gui/controls/modal_guard.h); its return to 0 requests GUI service. Any thread.
    bool isInModalLoop() override;
    std::string toolkitVersionText() override;
    // The toolkit's busy cursor; pairs nest. GUI thread (ScopedBusyCursor skips other threads).
    void beginBusyCursor() override;
    void endBusyCursor() override;

    // The main panel, built in a wxWindow parent for the served engine; null without one. GUI thread.
    MainPanel* createMainPanel(GuiParent parent) override;
    void destroyMainPanel() override;
    void refreshMainPanel() override;
    // At once on the GUI thread when synchronous; otherwise posted.
    void refreshModuleConfiguration(bool synchronous) override;
    void freezeMainPanelOnce() override;
    // The chain header's program and bank lists: refilled from the engine, or the ids selected. GUI thread.
    void refreshProgramLists() override;
    void selectProgramAndBank(int program, int bank) override;
    bool forgetMainPanel(MainPanel* panel) noexcept override;
    TMNGUI* mainPanel() const noexcept { return builtPanel; }

    // Any thread: set a pending flag for the timer.
    void postReflectChainHeader() override;
    // Queues the box and sets the timer's flag: the timer shows it on the GUI thread, after the poster's call has
    // returned (serviceGuiRequests may show it earlier, where the bridge allows). Any thread but the audio thread.
    void postMessage(int style, const std::string& text) override;
    void postReflect(ModulePanel* panel, bool updateControlsEnabled) override;
    void requestGuiService() override;
    // The panel's synchronous reflect (and its controls' enabled state when asked). GUI thread.
    void reflect(ModulePanel* panel, bool updateControlsEnabled) override;
    // Saves the panel's picture when the installation has the screenshot folder. GUI thread.
    void saveScreenshot(ModulePanel* panel) override;
    // Detaches the panel from its module (the caller has cleared the module's pointer under the engine lock), then
    // deletes it at once on the GUI thread; other threads queue it.
    void destroyPanel(ModulePanel* panel) override;

    // The engine whose serviceGuiRequests answers requestGuiService; null serves nothing. GUI thread.
    void serveEngine(qwxGenericNative* engine) noexcept { servedEngine = engine; }
    // Where the engine's service runs through its owner (the plug-in's effect, which holds its own lock around it):
    // called instead of the served engine's serviceGuiRequests; empty restores that. GUI thread.
    void serveThrough(std::function<void()> service) { ownerService = std::move(service); }
    // The main panel's side of the drained work (rebuilds, freezes, reflects); null until a main panel exists.
    // GUI thread.
    void setColumnHandler(GuiPendingWorkHandler* handler) noexcept { columnHandler = handler; }
    // Drains the posted work now, as the timer does. GUI thread.
    void drainPendingWork();
    // A panel dies with its column: the drain never reaches it afterwards.
    void forgetPanel(ModulePanel* panel) noexcept override { pending.forget(panel); }

private:
    class Drainer;

    GuiPendingWork pending;                          // flags and queue that other threads post to
    std::unique_ptr<Drainer> drainer;                // the GUI thread's side of the drain
    std::unique_ptr<wxTimer> pollTimer;              // polls pending on the GUI thread
    qwxGenericNative* servedEngine = nullptr;        // answers requestGuiService
    std::function<void()> ownerService;              // answers it instead, when set
    GuiPendingWorkHandler* columnHandler = nullptr;  // the main panel, when one exists
    TMNGUI* builtPanel = nullptr;                    // the main panel createMainPanel built; a child window
    bool closing = false;                            // the destructor runs: posted boxes are no longer shown
};

// Makes every engine built from now on take a WxGuiBridge. GUI thread, after wx has started.
void installWxGuiBridgeFactory();

}  // namespace tmn
