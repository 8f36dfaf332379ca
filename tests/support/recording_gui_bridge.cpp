/*
 * Implements the recording fake of the engine's GUI bridge and a scripted MIDI map dialog. Each
 * bridge method claims the next cell of a preallocated array through record, fills in its
 * arguments and returns the answer the test set. Once the capacity is used up, calls write into a
 * discarded per-thread cell and are only counted. Message boxes are also kept in full under a
 * mutex, because a cell keeps only a cut text. The dialog's waiting flag is set by a filtered
 * populate and cleared by postMidiEvent.
 */
#include "tests/support/recording_gui_bridge.h"

#include <algorithm>
#include <cstring>

namespace {

// An empty panel type, so that createMainPanel can hand out a real MainPanel object that the
// bridge owns.
class FakeMainPanel : public MainPanel {};

// Copies at most 95 characters and always terminates: a 200-character title keeps its first 95
// characters, with a null in slot 95.
void copyText(std::array<char, 96>& to, const std::string& text) {
    std::size_t length = std::min(text.size(), to.size() - 1);
    std::memcpy(to.data(), text.data(), length);
    to[length] = '\0';
}

}  // namespace

bool FakeMidiMapDialog::postMidiEvent(int type, int data1) {
    // Always accepts the event; postedType and postedData1 keep only the last one, while
    // postedCount counts them all.
    waiting.store(false);
    postedType.store(type);
    postedData1.store(data1);
    postedCount.fetch_add(1);
    return true;
}

void FakeMidiMapDialog::populate(qwxGenericNative* engine, int moduleFilter, int parameterFilter) {
    populatedEngine = engine;
    populatedModule = moduleFilter;
    populatedParameter = parameterFilter;
    // Only a filtered populate starts waiting; -1 for both filters leaves waiting as it was.
    if (moduleFilter != -1 || parameterFilter != -1) waiting.store(true);
}

int FakeMidiMapDialog::showModal() {
    // With no script the dialog returns at once; it returns 0 either way.
    if (script) script(*this);
    return 0;
}

RecordingGuiBridge::RecordingGuiBridge() : calls(new GuiCall[kCapacity]) {}

GuiCall& RecordingGuiBridge::record(GuiCallKind kind) {
    // Calls past the capacity write their arguments into this per-thread scratch cell, so callers
    // need no capacity check and threads never share it.
    static thread_local GuiCall discarded;
    // fetch_add gives each caller its own index, so concurrent calls never share a cell; used
    // keeps growing past kCapacity, and callCount caps it.
    std::size_t index = used.fetch_add(1);
    if (index >= kCapacity) {
        overflow.fetch_add(1);
        return discarded;
    }
    GuiCall& cell = calls[index];
    // Resets the cell so that fields left over from before a clear do not leak into a call that
    // sets fewer of them.
    cell = GuiCall{};
    cell.kind = kind;
    return cell;
}

bool RecordingGuiBridge::isShiftKeyDown() {
    record(GuiCallKind::isShiftKeyDown);
    return shiftKeyDown;
}

void RecordingGuiBridge::postReflectChainHeader() { record(GuiCallKind::postReflectChainHeader); }

void RecordingGuiBridge::postReflect(ModulePanel* panel, bool updateControlsEnabled) {
    GuiCall& cell = record(GuiCallKind::postReflect);
    cell.panel = panel;
    cell.flag = updateControlsEnabled;
}

void RecordingGuiBridge::reflect(ModulePanel* panel, bool updateControlsEnabled) {
    GuiCall& cell = record(GuiCallKind::reflect);
    cell.panel = panel;
    cell.flag = updateControlsEnabled;
}

void RecordingGuiBridge::refreshModuleConfiguration(bool synchronous) {
    record(GuiCallKind::refreshModuleConfiguration).flag = synchronous;
}

void RecordingGuiBridge::freezeMainPanelOnce() { record(GuiCallKind::freezeMainPanelOnce); }

void RecordingGuiBridge::destroyPanel(ModulePanel* panel) { record(GuiCallKind::destroyPanel).panel = panel; }
void RecordingGuiBridge::forgetPanel(ModulePanel* panel) noexcept { record(GuiCallKind::forgetPanel).panel = panel; }

void RecordingGuiBridge::saveScreenshot(ModulePanel* panel) { record(GuiCallKind::saveScreenshot).panel = panel; }

MainPanel* RecordingGuiBridge::createMainPanel(GuiParent) {
    record(GuiCallKind::createMainPanel);
    // A second create without a destroy in between replaces the earlier fake panel and deletes it.
    ownedMainPanel = std::make_unique<FakeMainPanel>();
    return ownedMainPanel.get();
}

void RecordingGuiBridge::destroyMainPanel() {
    record(GuiCallKind::destroyMainPanel);
    ownedMainPanel.reset();
}

void RecordingGuiBridge::refreshMainPanel() { record(GuiCallKind::refreshMainPanel); }

int RecordingGuiBridge::verticalScrollbarWidth() {
    record(GuiCallKind::verticalScrollbarWidth);
    return scrollbarWidth;
}

void RecordingGuiBridge::refreshProgramLists() { record(GuiCallKind::refreshProgramLists); }

void RecordingGuiBridge::selectProgramAndBank(int program, int bank) {
    GuiCall& cell = record(GuiCallKind::selectProgramAndBank);
    cell.first = program;
    cell.second = bank;
}

void RecordingGuiBridge::showTweakDialog(ModulePanel* panel, const std::string& title, int width, int height) {
    GuiCall& cell = record(GuiCallKind::showTweakDialog);
    cell.panel = panel;
    cell.first = width;
    cell.second = height;
    copyText(cell.text, title);
}

std::string RecordingGuiBridge::chooseFile(const std::string& message, const std::string&, int style) {
    GuiCall& cell = record(GuiCallKind::chooseFile);
    cell.first = style;
    copyText(cell.text, message);
    // An empty queue answers an empty string.
    if (chosenFiles.empty()) return {};
    std::string answer = std::move(chosenFiles.front());
    chosenFiles.pop_front();
    return answer;
}

std::unique_ptr<MidiMapDialog> RecordingGuiBridge::createMidiMapDialog(GuiParent, const std::string& title, int width,
                                                                       int height) {
    GuiCall& cell = record(GuiCallKind::createMidiMapDialog);
    cell.first = width;
    cell.second = height;
    copyText(cell.text, title);
    // Each dialog gets a copy of the current script, so changing midiMapScript later affects only
    // dialogs made after the change.
    auto dialog = std::make_unique<FakeMidiMapDialog>(midiMapScript);
    // The caller owns the dialog; this pointer dangles once the caller drops it.
    lastMidiMapDialog = dialog.get();
    return dialog;
}

void RecordingGuiBridge::requestGuiService() { record(GuiCallKind::requestGuiService); }

void RecordingGuiBridge::beginBusyCursor() { record(GuiCallKind::beginBusyCursor); }

void RecordingGuiBridge::endBusyCursor() { record(GuiCallKind::endBusyCursor); }

void RecordingGuiBridge::postMessage(int style, const std::string& text) {
    GuiCall& cell = record(GuiCallKind::postMessage);
    cell.first = style;
    copyText(cell.text, text);
    // The lock covers only the message list; the cell above was claimed without a lock, through
    // record.
    std::lock_guard guard(messagesLock);
    messages.push_back({style, text});
}

std::vector<RecordingGuiBridge::Message> RecordingGuiBridge::postedMessages() const {
    std::lock_guard guard(messagesLock);
    return messages;
}

// used can exceed the capacity after an overflow; capping it keeps readers inside the array.
std::size_t RecordingGuiBridge::callCount() const { return std::min(used.load(), kCapacity); }

std::size_t RecordingGuiBridge::count(GuiCallKind kind) const {
    std::size_t total = callCount();
    // Scans only the cells in use; after clear there are none, even though old cells still hold
    // data.
    return static_cast<std::size_t>(
        std::count_if(calls.get(), calls.get() + total, [kind](const GuiCall& c) { return c.kind == kind; }));
}

void RecordingGuiBridge::clear() {
    // Resets only the counters; the main panel, the messages and the answers stay as they are.
    used.store(0);
    overflow.store(0);
}
