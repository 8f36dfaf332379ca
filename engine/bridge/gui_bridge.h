#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class qwxGenericNative;

// The one way the engine reaches its GUI. Each engine takes its bridge when it is built: the one its builder passes
// (the plug-in passes its own to each effect's engine), else one from the process-wide bridge factory, whose default
// makes a NullGuiBridge (headless); the live host installs the wxWidgets one, tests install a RecordingGuiBridge.
//
// Threads: every post... and request... method may be called from any thread, the audio thread included; an
// implementation must not allocate, lock, block or touch a window there (it sets a pending flag per target and lets
// the GUI thread drain and coalesce them). Modal methods (showTweakDialog, chooseFile, MidiMapDialog::showModal) and
// the panel methods run on the GUI thread only.

// Engine-side view of the product's main panel; the GUI's main panel implements it.
class MainPanel {
public:
    virtual ~MainPanel() = default;
};

// Engine-side view of a module's panel; the GUI's module panels implement it, tests fake it.
class ModulePanel {
public:
    virtual ~ModulePanel() = default;
};

// What the engine hands MIDI messages to while the MIDI map dialog exists.
class MidiLearnTarget {
public:
    virtual ~MidiLearnTarget() = default;
    // Whether the dialog waits to learn a message. MIDI or audio thread.
    virtual bool isWaiting() const = 0;
    // Hands over a message type (status with the channel bits cleared) and its first data byte; clears the waiting
    // flag and lets the GUI thread apply the mapping. Answers true. MIDI or audio thread; never blocks.
    virtual bool postMidiEvent(int type, int data1) = 0;
};

// The MIDI map dialog as the engine sees it. GUI thread.
class MidiMapDialog : public MidiLearnTarget {
public:
    // Lists every map entry (-1, -1), or only the entry of a module position and parameter id and arms learning.
    virtual void populate(qwxGenericNative* engine, int moduleFilter, int parameterFilter) = 0;
    // Runs the dialog modally and answers its end code.
    virtual int showModal() = 0;
};

// A window of the host or of the GUI toolkit that a main panel is built in, passed through unchanged.
using GuiParent = void*;

class EngineGuiBridge {
public:
    virtual ~EngineGuiBridge() = default;

    // Whether the Shift key is held (the logging question at construction). GUI thread. [false]
    virtual bool isShiftKeyDown() = 0;
    // Asks the chain header to re-read its controls. Any thread. [nothing]
    virtual void postReflectChainHeader() = 0;
    // Asks a module panel to re-read its controls and lamp; with updateControlsEnabled it also matches the controls'
    // enabled state to the module's. Any thread. [nothing]
    virtual void postReflect(ModulePanel* panel, bool updateControlsEnabled) = 0;
    // The same at once, before it returns. GUI thread only; other threads post. [nothing]
    virtual void reflect(ModulePanel* panel, bool updateControlsEnabled) = 0;
    // Rebuilds the column of module panels: at once when synchronous (GUI thread), else posted (any thread).
    virtual void refreshModuleConfiguration(bool synchronous) = 0;
    // Freezes the main panel once, until its next rebuild. GUI thread. [nothing]
    virtual void freezeMainPanelOnce() = 0;
    // Destroys a module's panel. GUI thread. [nothing]
    virtual void destroyPanel(ModulePanel* panel) = 0;
    // Saves a picture of the panel when the installation has the screenshot folder. GUI thread. [nothing]
    virtual void saveScreenshot(ModulePanel* panel) = 0;
    // Builds the main panel and its window in the parent; the bridge owns it until destroyMainPanel. GUI thread.
    // [null]
    virtual MainPanel* createMainPanel(GuiParent parent) = 0;
    virtual void destroyMainPanel() = 0;
    virtual void refreshMainPanel() = 0;
    // Told by a main panel as it dies: the bridge forgets it when it is the one it built, and answers whether it was
    // (the bridge then did not destroy it itself). GUI thread. [false]
    virtual bool forgetMainPanel(MainPanel*) noexcept { return false; }
    // Told by a module panel as it dies, queued work or not: nothing the bridge posted reaches it afterwards. GUI
    // thread, with the engine lock held, which orders it with destroyPanel. [nothing]
    virtual void forgetPanel(ModulePanel*) noexcept {}
    // Width of a vertical scroll bar in pixels. GUI thread. [16]
    virtual int verticalScrollbarWidth() = 0;
    // Refills the chain header's program and bank lists. GUI thread. [nothing]
    virtual void refreshProgramLists() = 0;
    // Selects the program and bank in the chain header's drop-downs. GUI thread. [nothing]
    virtual void selectProgramAndBank(int program, int bank) = 0;
    // Shows the component tweak dialog of a module panel modally. GUI thread. [returns at once]
    virtual void showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) = 0;
    // Asks for a file; empty when cancelled. GUI thread. [empty]
    virtual std::string chooseFile(const std::string& message, const std::string& wildcard, int style) = 0;
    // Builds the MIDI map dialog; the caller owns it. GUI thread. [null]
    virtual std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent parent, const std::string& title, int width,
                                                               int height) = 0;
    // Whether the calling thread is the GUI thread. Any thread. [true]
    virtual bool isGuiThread() = 0;
    // Whether a modal loop, a popup menu or a modal edit of a panel command is open on the GUI thread: the engine then
    // holds program loads and refuses chunk loads there. When it ends, the bridge requests GUI service. Any thread.
    // [false]
    virtual bool isInModalLoop() = 0;
    // Asks the GUI thread to call the engine's serviceGuiRequests soon. Any thread. [nothing]
    virtual void requestGuiService() = 0;
    // Name and version of the GUI toolkit, for the log head. Any thread. [a neutral text]
    virtual std::string toolkitVersionText() = 0;
    // Shows the busy cursor until the matching endBusyCursor; pairs nest. GUI thread (ScopedBusyCursor). [nothing]
    virtual void beginBusyCursor() = 0;
    virtual void endBusyCursor() = 0;

    // Queues a message box for the GUI thread and asks for GUI service. The box is shown on the GUI thread once the
    // caller's call has returned and the engine lock is free: by showPostedMessages, which the engine's
    // serviceGuiRequests runs, or the bridge's own GUI timer (see showsPostedMessagesOnService). A box equal to one
    // still waiting, or one beyond kPostedMessageLimit waiting boxes, is only logged. Any thread but the audio thread
    // (it allocates); never blocks on a window.
    virtual void postMessage(int style, const std::string& text);
    // Shows the queued message boxes in order through qwxMessageText, and those posted while one is shown. A call
    // made while a posted box is shown (from that box's modal loop) returns at once. GUI thread, without the engine
    // lock.
    void showPostedMessages();
    // Whether serviceGuiRequests shows the posted boxes. A bridge whose service may run inside a host's call answers
    // false and shows them from its own GUI timer. Any thread. [true]
    virtual bool showsPostedMessagesOnService() { return true; }
    // Queues work that only the GUI thread may do (closing a window, freeing what a window still uses) and asks for
    // GUI service; runPostedTasks runs it there. Any thread but the audio thread (it allocates); never waits for the
    // GUI thread.
    void postGuiTask(std::function<void()> task);
    // Runs the queued tasks in order, the oldest first. GUI thread, without the engine lock (the engine's
    // serviceGuiRequests and the GUI's own service call it).
    void runPostedTasks();

    // The most boxes that wait to be shown at once.
    static constexpr std::size_t kPostedMessageLimit = 16;

protected:
    // Queues the box unless an equal one waits or the queue is full (then it is logged); answers whether it queued.
    // Any thread but the audio thread.
    bool queueMessage(int style, const std::string& text);
    // Hands every waiting box, oldest first, to another bridge's postMessage. Any thread but the audio thread.
    void passPostedMessagesTo(EngineGuiBridge& next);

private:
    struct PostedMessage {
        int style;         // message-box style
        std::string text;  // the finished text
    };
    std::mutex postedLock;                     // guards posted and tasks
    std::vector<PostedMessage> posted;         // boxes not yet shown, oldest first
    bool showingPosted = false;                // a posted box is shown now; GUI thread
    std::vector<std::function<void()>> tasks;  // GUI-thread work not yet run, oldest first
};

// The headless bridge: every call answers the neutral value in brackets above.
class NullGuiBridge : public EngineGuiBridge {
public:
    bool isShiftKeyDown() override { return false; }
    void postReflectChainHeader() override {}
    void postReflect(ModulePanel*, bool) override {}
    void reflect(ModulePanel*, bool) override {}
    void refreshModuleConfiguration(bool) override {}
    void freezeMainPanelOnce() override {}
    void destroyPanel(ModulePanel*) override {}
    void saveScreenshot(ModulePanel*) override {}
    MainPanel* createMainPanel(GuiParent) override { return nullptr; }
    void destroyMainPanel() override {}
    void refreshMainPanel() override {}
    int verticalScrollbarWidth() override { return 16; }
    void refreshProgramLists() override {}
    void selectProgramAndBank(int, int) override {}
    void showTweakDialog(ModulePanel*, const std::string&, int, int) override {}
    std::string chooseFile(const std::string&, const std::string&, int) override { return {}; }
    std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent, const std::string&, int, int) override {
        return nullptr;
    }
    bool isGuiThread() override { return true; }
    bool isInModalLoop() override { return false; }
    void requestGuiService() override {}
    std::string toolkitVersionText() override { return "No GUI toolkit"; }
    void beginBusyCursor() override {}
    void endBusyCursor() override {}
};

// Shows the bridge's busy cursor for the life of this object. Nothing happens with a null bridge or off the GUI
// thread. Any thread.
class ScopedBusyCursor {
public:
    explicit ScopedBusyCursor(EngineGuiBridge* bridge) : shown(bridge && bridge->isGuiThread() ? bridge : nullptr) {
        if (shown) shown->beginBusyCursor();
    }
    ~ScopedBusyCursor() {
        if (shown) shown->endBusyCursor();
    }
    ScopedBusyCursor(const ScopedBusyCursor&) = delete;
    ScopedBusyCursor& operator=(const ScopedBusyCursor&) = delete;

private:
    EngineGuiBridge* shown;  // the bridge that shows the cursor, null when none does
};

// The process-wide bridge factory, read by each engine built without a bridge of its own. Installed by the live host
// before its engine and by tests; any thread (the slot has a lock, and a factory is called outside it).
using GuiBridgeFactory = std::function<std::unique_ptr<EngineGuiBridge>()>;
// Installs a factory (an empty one restores the null bridge) and answers the one it replaces.
GuiBridgeFactory setGuiBridgeFactory(GuiBridgeFactory factory);
// A new bridge from the installed factory.
std::unique_ptr<EngineGuiBridge> makeGuiBridge();

// Installs a factory for the life of this object, then restores the previous one. For tests: scopes nest on one
// thread; two threads' overlapping scopes would restore each other's factory.
class ScopedGuiBridgeFactory {
public:
    explicit ScopedGuiBridgeFactory(GuiBridgeFactory factory) : previous(setGuiBridgeFactory(std::move(factory))) {}
    ~ScopedGuiBridgeFactory() { setGuiBridgeFactory(std::move(previous)); }
    ScopedGuiBridgeFactory(const ScopedGuiBridgeFactory&) = delete;
    ScopedGuiBridgeFactory& operator=(const ScopedGuiBridgeFactory&) = delete;

private:
    GuiBridgeFactory previous;
};
