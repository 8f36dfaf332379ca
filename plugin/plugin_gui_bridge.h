#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/bridge/gui_bridge.h"
#include "plugin/gui_service_flag.h"
#include "plugin/service_thread.h"

// The bridge of every plug-in engine. Until the GUI library attaches its bridge, each call gets the headless answer
// and the thread that built the bridge with its engine is the GUI thread; afterwards the calls go to the attached
// bridge. A service request raises this bridge's flag, which the effect's next dispatcher call or effEditIdle on the
// GUI thread takes down before it runs the engine's serviceGuiRequests; it also reaches the attached bridge (whose
// GUI timer serves through the effect) and wakes the effect's service thread, which serves where no GUI thread does.
//
// Posted message boxes wait for a display: while the GUI may still start (no editor was opened in the process yet)
// they wait in this bridge's queue, and pass in order to the attached bridge, whose GUI timer shows them. Where the
// GUI cannot run, the engine's next service shows them, which headless means logged and written to the standard error.
class PluginGuiBridge : public EngineGuiBridge, public PluginServiceFlag {
public:
    // Whether the GUI may still start in this process. Any thread.
    using GuiMayStart = bool (*)();
    explicit PluginGuiBridge(GuiMayStart guiMayStart = guiLibraryMayStart)
        : guiThread(std::this_thread::get_id()), mayStart(guiMayStart) {}

    // Sends every later call to the bridge, which must outlive the engine, with the boxes waiting here first; null is
    // ignored. GUI thread; the audio thread may call meanwhile and sees either bridge whole.
    void attach(EngineGuiBridge* bridge);
    // The attached bridge, or null. Any thread.
    EngineGuiBridge* attached() const noexcept { return attachedBridge.load(std::memory_order_acquire); }

    // Any thread.
    bool isGuiThread() override;
    // Any thread, real-time safe.
    void requestGuiService() override;
    // GUI thread.
    bool takeServiceRequest() override { return serviceWanted.exchange(false, std::memory_order_acquire); }
    void wakeOnRequest(tmn::ServiceThread* thread) noexcept override {
        wakeTarget.store(thread, std::memory_order_release);
    }

    bool isShiftKeyDown() override { return target().isShiftKeyDown(); }
    void postReflectChainHeader() override { target().postReflectChainHeader(); }
    void postReflect(ModulePanel* panel, bool updateControlsEnabled) override {
        target().postReflect(panel, updateControlsEnabled);
    }
    void reflect(ModulePanel* panel, bool updateControlsEnabled) override {
        target().reflect(panel, updateControlsEnabled);
    }
    void refreshModuleConfiguration(bool synchronous) override { target().refreshModuleConfiguration(synchronous); }
    void freezeMainPanelOnce() override { target().freezeMainPanelOnce(); }
    void destroyPanel(ModulePanel* panel) override { target().destroyPanel(panel); }
    void forgetPanel(ModulePanel* panel) noexcept override { target().forgetPanel(panel); }
    void saveScreenshot(ModulePanel* panel) override { target().saveScreenshot(panel); }
    MainPanel* createMainPanel(GuiParent parent) override { return target().createMainPanel(parent); }
    void destroyMainPanel() override { target().destroyMainPanel(); }
    void refreshMainPanel() override { target().refreshMainPanel(); }
    // The first width answered, kept for the engine's life: a host sizes its window from the editor's rectangle,
    // which may come before the toolkit measures its own scroll bar, and the editor keeps that size afterwards (its
    // scroll bar takes the width given). Any thread.
    int verticalScrollbarWidth() override;
    void refreshProgramLists() override { target().refreshProgramLists(); }
    void selectProgramAndBank(int program, int bank) override { target().selectProgramAndBank(program, bank); }
    void showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) override {
        target().showTweakDialog(panel, title, width, height);
    }
    std::string chooseFile(const std::string& message, const std::string& wildcard, int style) override {
        return target().chooseFile(message, wildcard, style);
    }
    std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent parent, const std::string& title, int width,
                                                       int height) override {
        return target().createMidiMapDialog(parent, title, width, height);
    }
    bool isInModalLoop() override { return target().isInModalLoop(); }
    std::string toolkitVersionText() override { return target().toolkitVersionText(); }
    void beginBusyCursor() override { target().beginBusyCursor(); }
    void endBusyCursor() override { target().endBusyCursor(); }

    // To the attached bridge; before one is attached, into this bridge's queue with a service request. Any thread but
    // the audio thread.
    void postMessage(int style, const std::string& text) override;
    // Only where no GUI can come: the attached bridge shows its boxes from its own timer. Any thread.
    bool showsPostedMessagesOnService() override { return !attached() && !mayStart(); }

private:
    static bool guiLibraryMayStart();

    EngineGuiBridge& target() noexcept {
        EngineGuiBridge* bridge = attached();
        return bridge ? *bridge : headless;
    }

    const std::thread::id guiThread;                        // the thread that built the bridge with its engine
    const GuiMayStart mayStart;                             // whether held messages may still get a display
    std::atomic<bool> serviceWanted{false};                 // a service request is pending
    std::atomic<int> heldMessages{0};                       // boxes posted and not shown yet
    NullGuiBridge headless;                                 // the answers until a bridge is attached
    std::atomic<EngineGuiBridge*> attachedBridge{nullptr};  // the GUI library's bridge; not owned
    std::atomic<int> answeredBarWidth{0};                   // the scroll bar's width once answered, else 0
    std::atomic<tmn::ServiceThread*> wakeTarget{nullptr};   // the effect's service thread; not owned
};
