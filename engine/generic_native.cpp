/*
 * Implements the engine's constructor, destructor and its non-inline operations: session logging,
 * GUI creation, module preparation, the host block entries, the MIDI map dialog and the servicing
 * of queued work. The constructor picks the bridge first and then builds the chain editor, audio
 * path, program store and MIDI input, each handed the engine. It then resets the levels and the
 * engine's MIDI mappings, chooses the log and loads bank 0. Preparation copies the chain under
 * engineLock, runs each module's unlocked pre-work, then the locked OnPrepareProcessing. A program
 * load asked for during a GUI modal loop is stored and run later by serviceWithoutGui.
 */
#include "engine/generic_native.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/log/deferred_log.h"
#include "engine/log/pblog.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "platform/locks.h"

std::atomic<qwxGenericNative*> theEngine{nullptr};

qwxGenericNative::qwxGenericNative() : qwxGenericNative(makeGuiBridge()) {}

qwxGenericNative::qwxGenericNative(std::unique_ptr<EngineGuiBridge> bridge)
    : guiBridge(bridge ? std::move(bridge) : std::make_unique<NullGuiBridge>()),
      chainEditor(*this),
      audio(*this),
      programs(*this),
      midi(*this, chainEditor) {
    // The first call sets the output level (input false), the second the input level, both to 0 dB
    // with notification.
    setLevel(0.0f, false, true);
    setLevel(0.0f, true, true);

    // Module -1 stands for the engine itself: its mappings are cleared, the defaults are added,
    // and the map is then checked.
    clearParamMap(-1);
    addDefaultMappings(-1);
    verifyParamMap();

    switchSessionLog();
    loadBank(0);
}

// Asks whether to log when Shift is held. Without a data folder the log would land at the root, so it stays off.
void qwxGenericNative::switchSessionLog() {
    // The && short-circuits, so the yes/no box appears only while Shift is held.
    const bool wanted =
        guiBridge->isShiftKeyDown() &&
        qwxMessage(tmn::msg::kYesNo,
                   "Do you wish to turn logging ON?\nA file called Session.htm will be created\nin the installation "
                   "directory.") == tmn::msg::kYes;
    const std::string folder = dataFolder();
    // With Shift held and Yes answered but an empty data folder, on is false: logging is turned
    // off and no target is set.
    const bool on = wanted && !folder.empty();
    tmn::setLoggingEnabled(on);
    if (!on) return;
    tmn::setLogTarget(
        std::make_unique<qwxPBlog>(folder + "/Session.htm", "dxWidgets", guiBridge->toolkitVersionText()));
}

qwxGenericNative::~qwxGenericNative() {
    TRACE_SCOPE("dtor qwxGenericNative");
    qwxGenericNative* self = this;
    // The engine pointer is cleared only while it still points at this engine; a newer engine
    // stored there is left alone.
    theEngine.compare_exchange_strong(self, nullptr);
}

// The GUI thread is the only one that writes mainPanel, so it reads it here without the lock. The build takes the lock
// only where it must: the audio plays on while the panels are made.
MainPanel* qwxGenericNative::createGUI(GuiParent parent) {
    // Returning the existing panel keeps repeated calls from building a second one.
    if (mainPanel) return mainPanel;
    OnCreateGUI(parent);
    // OnCreateGUI's result is ignored; the refresh runs only if the product's override set
    // mainPanel.
    if (mainPanel) guiBridge->refreshMainPanel();
    return mainPanel;
}

std::string qwxGenericNative::getFullName() { return OnGetVendorString() + " " + OnGetProductString(); }

void qwxGenericNative::OnInitialize() {}
std::string qwxGenericNative::OnGetVendorString() { return "Brightwater Sound"; }
std::string qwxGenericNative::OnGetProductString() { return "Sample plug-in"; }
void qwxGenericNative::OnBankChanged() {}
void qwxGenericNative::OnProgramChanged() {}
bool qwxGenericNative::OnReservedFlagA() { return false; }
float qwxGenericNative::OnReservedValue(int) { return 0.0f; }
bool qwxGenericNative::OnReservedFlagB() { return false; }
bool qwxGenericNative::OnShowTweakDialog(ModulePanel*) { return false; }

bool qwxGenericNative::OnPrepareProcessing() {
    LockGuard lock(engineLock());
    for (qwxModuleCore* module : chainEditor.modules()) module->prepare();
    return true;
}

bool qwxGenericNative::OnUnprepareProcessing() {
    LockGuard lock(engineLock());
    for (qwxModuleCore* module : chainEditor.modules()) module->unprepare();
    return true;
}

void qwxGenericNative::setSampleRate(float rate) {
    const float old = sampleRate.load(std::memory_order_relaxed);
    // An unchanged rate (48000 to 48000) returns early, so the modules are not re-prepared.
    if (rate == old) return;
    pbLog(tmn::LogLevel::TextDump, "Switching samplerate from %f Hz to %f Hz", old, rate);
    // The new rate is stored before the re-prepare, so moduleProcessingRate already gives the
    // modules the new value.
    sampleRate.store(rate, std::memory_order_relaxed);
    unprepareProcessing();
    prepareProcessing();
}

void qwxGenericNative::setChannels(int channels) {
    TRACE_SCOPE("qwxGenericNative::setChannels");
    audio.setChannelCount(channels);
}

// An unset channel count or rate is repaired on its own; a valid one is kept. The modules' long preparation work
// runs first, with the lock free but for taking the chain.
bool qwxGenericNative::prepareProcessing() {
    // A count of 0 or below becomes 2 channels.
    if (audio.getChannelCount() <= 0) audio.setChannelCount(2);
    // Written as !(rate > 0) so that NaN is replaced along with 0 and negative rates: each becomes
    // 44100.
    if (!(sampleRate.load(std::memory_order_relaxed) > 0.0f)) sampleRate.store(44100.0f, std::memory_order_relaxed);
    std::vector<qwxModuleCore*> modules;
    {
        LockGuard lock(engineLock());
        // The chain is copied so that the lock is released before the long OnBeforeLockedPrepare
        // calls.
        modules = chainEditor.modules();
    }
    for (qwxModuleCore* module : modules)
        if (!module->isPrepared()) module->OnBeforeLockedPrepare();
    return OnPrepareProcessing();
}

bool qwxGenericNative::unprepareProcessing() { return OnUnprepareProcessing(); }

bool qwxGenericNative::OnProcessBlock(float** channels, int frames, int count) noexcept {
    audio.processBlock(channels, frames, count, chainEditor.modules());
    return true;
}

bool qwxGenericNative::processHostBlock(float** channels, int frames, int count) noexcept {
    return OnProcessBlock(channels, frames, count);
}

int qwxGenericNative::hostChannelLimit() { return OnGetChannelCount(); }

void qwxGenericNative::levelsChanged() noexcept {
    if (mainPanel) guiBridge->postReflectChainHeader();
}

bool qwxGenericNative::OnMidi(int status, int data1, int data2) { return midi.dispatchToChain(status, data1, data2); }

void qwxGenericNative::reflectModulePanel(qwxModuleCore& module, bool isSwitch) {
    if (module.getPanel()) guiBridge->postReflect(module.getPanel(), isSwitch);
}

bool qwxGenericNative::showMidiMapDialog(GuiParent parent, int moduleFilter, int parameterFilter) {
    std::unique_ptr<MidiMapDialog> dialog = guiBridge->createMidiMapDialog(parent, "MIDI map", 512, 300);
    // A missing dialog is only logged; the call still answers true.
    if (!dialog) {
        pbLog(tmn::LogLevel::Status, "MIDI map dialog: not available in this build");
        return true;
    }
    midi.setLearnTarget(dialog.get());
    dialog->populate(this, moduleFilter, parameterFilter);
    dialog->showModal();
    // The learn target is cleared and the dialog destroyed while engineLock is held, so the target
    // is null before the dialog goes.
    LockGuard lock(engineLock());
    midi.setLearnTarget(nullptr);
    dialog.reset();
    return true;
}

void qwxGenericNative::clearPreloads() {
    TRACE_SCOPE("qwxGenericNative::clearPreloads");
    LockGuard lock(engineLock());
}

bool qwxGenericNative::loadWouldRunInModalLoop() const {
    return guiBridge->isGuiThread() && guiBridge->isInModalLoop();
}

bool qwxGenericNative::loadProgram(int id) {
    if (loadWouldRunInModalLoop()) {
        pbLog(tmn::LogLevel::Status, "loadProgram held until the open dialog or menu has closed");
        // The id is stored, replacing any earlier one, and true is returned even though nothing
        // has loaded yet.
        programs.requestProgramChange(id);
        return true;
    }
    return programs.loadProgram(id);
}

void qwxGenericNative::serviceGuiRequests() {
    // The GUI-free queue runs first, then the bridge's posted tasks.
    serviceWithoutGui();
    guiBridge->runPostedTasks();
    if (guiBridge->showsPostedMessagesOnService()) guiBridge->showPostedMessages();
}

void qwxGenericNative::serviceWithoutGui() {
    // While a modal loop is open, the requested program is left in the queue for a later call.
    if (!guiBridge->isInModalLoop())
        if (const std::optional<int> program = programs.takeRequestedProgram()) loadProgram(*program);
    midi.replayQueuedWhenRunning();
    drainDeferredLog();
}
