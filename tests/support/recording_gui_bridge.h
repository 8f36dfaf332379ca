#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"

// One recorded bridge call.
enum class GuiCallKind {
    isShiftKeyDown,
    postReflectChainHeader,
    postReflect,
    reflect,
    refreshModuleConfiguration,
    freezeMainPanelOnce,
    destroyPanel,
    forgetPanel,
    saveScreenshot,
    createMainPanel,
    destroyMainPanel,
    refreshMainPanel,
    verticalScrollbarWidth,
    refreshProgramLists,
    selectProgramAndBank,
    showTweakDialog,
    chooseFile,
    createMidiMapDialog,
    requestGuiService,
    postMessage,
    beginBusyCursor,
    endBusyCursor,
};

struct GuiCall {
    GuiCallKind kind = GuiCallKind::isShiftKeyDown;
    const ModulePanel* panel = nullptr;  // the panel passed, if any
    bool flag = false;                   // updateControlsEnabled or synchronous
    int first = 0;                       // program, width, message style
    int second = 0;                      // bank, height
    std::array<char, 96> text{};         // title or message, cut
};

// A MIDI map dialog for tests: records populate, runs a test-supplied script in showModal.
class FakeMidiMapDialog : public MidiMapDialog {
public:
    using Script = std::function<void(FakeMidiMapDialog&)>;
    explicit FakeMidiMapDialog(Script modalScript) : script(std::move(modalScript)) {}

    bool isWaiting() const override { return waiting.load(); }
    bool postMidiEvent(int type, int data1) override;
    void populate(qwxGenericNative* engine, int moduleFilter, int parameterFilter) override;
    int showModal() override;

    void setWaiting(bool value) { waiting.store(value); }

    qwxGenericNative* populatedEngine = nullptr;  // engine of the last populate
    int populatedModule = -2;                     // module filter of the last populate (-2: never populated)
    int populatedParameter = -2;                  // parameter filter of the last populate
    std::atomic<int> postedType{-1};              // message type of the last postMidiEvent
    std::atomic<int> postedData1{-1};             // first data byte of the last postMidiEvent
    std::atomic<int> postedCount{0};              // postMidiEvent calls

private:
    Script script;                     // runs inside showModal
    std::atomic<bool> waiting{false};  // waits to learn a message
};

// Records every call in order, in preallocated storage (so allocation guards hold around posting calls); answers
// what the test sets. Reading the record is for the test's thread once other threads are done.
class RecordingGuiBridge : public EngineGuiBridge {
public:
    static constexpr std::size_t kCapacity = 4096;

    RecordingGuiBridge();

    bool isShiftKeyDown() override;
    void postReflectChainHeader() override;
    void postReflect(ModulePanel* panel, bool updateControlsEnabled) override;
    void reflect(ModulePanel* panel, bool updateControlsEnabled) override;
    void refreshModuleConfiguration(bool synchronous) override;
    void freezeMainPanelOnce() override;
    void destroyPanel(ModulePanel* panel) override;
    void forgetPanel(ModulePanel* panel) noexcept override;
    void saveScreenshot(ModulePanel* panel) override;
    MainPanel* createMainPanel(GuiParent parent) override;
    void destroyMainPanel() override;
    void refreshMainPanel() override;
    int verticalScrollbarWidth() override;
    void refreshProgramLists() override;
    void selectProgramAndBank(int program, int bank) override;
    void showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) override;
    std::string chooseFile(const std::string& message, const std::string& wildcard, int style) override;
    std::unique_ptr<MidiMapDialog> createMidiMapDialog(GuiParent parent, const std::string& title, int width,
                                                       int height) override;
    bool isGuiThread() override { return guiThread.load(); }
    bool isInModalLoop() override { return inModalLoop.load(); }
    void requestGuiService() override;
    std::string toolkitVersionText() override { return "Recording GUI bridge"; }
    void beginBusyCursor() override;
    void endBusyCursor() override;
    // Records the call and keeps the whole text; shows nothing.
    void postMessage(int style, const std::string& text) override;

    // The posted message boxes, oldest first. The test's thread.
    struct Message {
        int style;
        std::string text;
    };
    std::vector<Message> postedMessages() const;

    // The calls recorded so far, oldest first (at most kCapacity; later ones are counted in overflowCount).
    std::size_t callCount() const;
    const GuiCall& call(std::size_t index) const { return calls[index]; }
    std::size_t count(GuiCallKind kind) const;
    std::size_t overflowCount() const { return overflow.load(); }
    void clear();

    // Answers for the test to set.
    bool shiftKeyDown = false;
    int scrollbarWidth = 16;
    std::atomic<bool> guiThread{true};
    std::atomic<bool> inModalLoop{false};
    std::deque<std::string> chosenFiles;             // chooseFile answers, front first; empty answers ""
    FakeMidiMapDialog::Script midiMapScript;         // run by each fake dialog's showModal
    FakeMidiMapDialog* lastMidiMapDialog = nullptr;  // the last dialog made (owned by the caller)
    MainPanel* mainPanel() const { return ownedMainPanel.get(); }

private:
    GuiCall& record(GuiCallKind kind);

    std::unique_ptr<GuiCall[]> calls;           // preallocated record
    std::atomic<std::size_t> used{0};           // cells taken
    std::atomic<std::size_t> overflow{0};       // calls beyond the capacity
    std::unique_ptr<MainPanel> ownedMainPanel;  // the fake main panel between create and destroy
    mutable std::mutex messagesLock;            // guards messages
    std::vector<Message> messages;              // every posted message box
};
