/*
 * Drives the main panel's chain header: the input and output level knobs with their normalise
 * buttons, meters refreshed by a timer, and the program and bank drop-downs with their buttons.
 * The panel is a qwxModulePanel with no module. Its controls come from the XRC resource and are
 * found by resource id, so any control pointer may be null and each use checks it. After any
 * handler that changes the stored programs or banks, both lists are refilled and the engine's
 * current program and bank are selected. Program loads go through loadChosenProgram, so a refused
 * load leaves the list on the program that plays.
 */
#include "gui/chain/chain_header_panel.h"

#include <wx/xrc/xmlres.h>

#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "engine/state/name_block.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/controls/simple_progress.h"
#include "platform/locks.h"

namespace {

// The id ties the Bind in the constructor to this panel's own timer and to no other timer event.
constexpr int kMeterTimerId = 101;
// 100 ms gives ten meter updates a second.
constexpr int kMeterPeriodMs = 100;
// Passed to both program import and program export.
constexpr const char* kProgramFileExtension = "TMNprogram";
constexpr const char* kRefusedLoadNote = "Program not changed: too soon after the last load";

// Converts wx text to UTF-8 for the engine's name setters.
std::string utf8Of(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

chainHeaderPanel::chainHeaderPanel(MainPanel* owner, qwxGenericNative* engine)
    : qwxModulePanel(owner, nullptr, engine, {0, 0}), meterTimer(this, kMeterTimerId) {
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnMeterTimer(); }, kMeterTimerId);
    bindHandlers();
}

// Stopped so that no tick reads meters or controls while the panel is being destroyed.
chainHeaderPanel::~chainHeaderPanel() { meterTimer.Stop(); }

void chainHeaderPanel::bindHandlers() {
    // All nine scroll event types are bound for both knobs, so a line step, a page step, a drag or
    // a release each set the level.
    for (const auto& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
        Bind(type, &chainHeaderPanel::OnInputLevel, this, wxXmlResource::GetXRCID("IDS_INPUT_LEVEL"));
        Bind(type, &chainHeaderPanel::OnOutputLevel, this, wxXmlResource::GetXRCID("IDS_OUTPUT_LEVEL"));
    }
    bindButton("IDS_NORMALIZE_INPUT", &chainHeaderPanel::OnNormalizeInput);
    bindButton("IDS_NORMALIZE_OUTPUT", &chainHeaderPanel::OnNormalizeOutput);
    bindButton("IDS_SAVE_PROGRAM", &chainHeaderPanel::OnSaveProgram);
    bindButton("IDS_NEXT_PROGRAM", &chainHeaderPanel::OnNextProgram);
    bindButton("IDS_PREV_PROGRAM", &chainHeaderPanel::OnPrevProgram);
    bindButton("IDS_NEW_PROGRAM", &chainHeaderPanel::OnNewProgram);
    bindButton("IDS_EXPORT_PROGRAM", &chainHeaderPanel::OnExportProgram);
    bindButton("IDS_IMPORT_PROGRAM", &chainHeaderPanel::OnImportProgram);
    bindButton("IDS_DELETE_PROGRAM", &chainHeaderPanel::OnDeleteProgram);
    bindButton("IDS_SAVE_BANK", &chainHeaderPanel::OnSaveBank);
    bindButton("IDS_DELETE_BANK", &chainHeaderPanel::OnDeleteBank);
    bindButton("IDS_NEW_BANK", &chainHeaderPanel::OnNewBank);
    bindButton("IDS_EXPORT_BANK", &chainHeaderPanel::OnExportBank);
    bindButton("IDS_IMPORT_BANK", &chainHeaderPanel::OnImportBank);
    Bind(wxEVT_COMBOBOX, &chainHeaderPanel::OnSelectProgram, this, wxXmlResource::GetXRCID("IDS_DROPDOWN_PROGRAMS"));
    Bind(wxEVT_COMBOBOX, &chainHeaderPanel::OnSelectBank, this, wxXmlResource::GetXRCID("IDS_DROPDOWN_BANKS"));
    // Opening either list rereads its source before it is shown.
    for (const char* list : {"IDS_DROPDOWN_PROGRAMS", "IDS_DROPDOWN_BANKS"})
        Bind(wxEVT_COMBOBOX_DROPDOWN, &chainHeaderPanel::OnListOpening, this, wxXmlResource::GetXRCID(list));
}

void chainHeaderPanel::bindButton(const char* id, void (chainHeaderPanel::*handler)(wxCommandEvent&)) {
    Bind(wxEVT_BUTTON, handler, this, wxXmlResource::GetXRCID(id));
}

template <class Control>
Control* chainHeaderPanel::control(const char* id) const {
    // The dynamic_cast makes a missing id or a window of another class come back as null.
    return dynamic_cast<Control*>(FindWindow(wxXmlResource::GetXRCID(id)));
}

bool chainHeaderPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    // The resource is loaded only under a wxWindow owner.
    const bool loaded = parent && wxXmlResource::Get()->LoadPanel(this, parent, "IDS_CHAINHEADERPANEL");
    // Without a native window the panel fails. With one, it goes on even when the resource did not
    // load: every lookup below then gives null, and loaded is returned.
    if (!GetHandle()) return false;
    inputKnob = control<qwxKnob>("IDS_INPUT_LEVEL");
    outputKnob = control<qwxKnob>("IDS_OUTPUT_LEVEL");
    normalizeInput = control<qwxPushButton>("IDS_NORMALIZE_INPUT");
    normalizeOutput = control<qwxPushButton>("IDS_NORMALIZE_OUTPUT");
    programs = control<qwxDropDown>("IDS_DROPDOWN_PROGRAMS");
    banks = control<qwxDropDown>("IDS_DROPDOWN_BANKS");
    inputMeter = control<qwxSimpleProgress>("IDS_PROGRESS_INPUT");
    outputMeter = control<qwxSimpleProgress>("IDS_PROGRESS_OUTPUT");
    limitLamp = control<qwxSimpleProgress>("IDS_LIMIT_LAMP");
    converterMeter = control<qwxSimpleProgress>("IDS_PROGRESS_DAC");
    // The limiter lamp stays only in stand-alone use. Otherwise it is destroyed, and its pointer
    // is nulled so the meter timer skips it.
    if (limitLamp && engine() && !engine()->isStandAlone()) {
        limitLamp->Destroy();
        limitLamp = nullptr;
    }
    // The lists are filled before the meter timer starts.
    refreshProgramLists();
    Fit();
    meterTimer.Start(kMeterPeriodMs);
    return loaded;
}

void chainHeaderPanel::refreshControls() {
    qwxGenericNative* levels = engine();
    if (!levels) return;
    float input = 0.0f;
    float output = 0.0f;
    {
        // Both levels are read under the engine lock, so they come from one engine state.
        LockGuard lock(levels->engineLock());
        input = levels->getInputLevel();
        output = levels->getOutputLevel();
    }
    if (inputKnob) inputKnob->setValue(input);
    if (outputKnob) outputKnob->setValue(output);
}

void chainHeaderPanel::refreshProgramLists() {
    qwxGenericNative* store = engine();
    if (!store) return;
    // The bank file is read again if it changed on disk, so the lists show what the file holds.
    store->rereadBankIfChanged();
    fillProgramsList(*store);
    fillBanksList(*store);
    selectProgramAndBank(store->getCurrentProgram(), store->getBankId());
}

void chainHeaderPanel::fillProgramsList(qwxGenericNative& store) {
    if (!programs) return;
    // The list is emptied and deselected before the refill, so a slot that no longer exists never
    // stays selected.
    programs->clearItems();
    programs->select(-1, false);
    programs->Refresh(false);
    // Every slot index up to kProgramSlotCount is checked and unused slots are skipped. The item
    // value is the slot's id, not its index, so selectByValue works with ids.
    for (int index = 0; index < tmn::kProgramSlotCount; ++index) {
        const tmn::ProgramSlot slot = store.getProgramSlot(index);
        if (!slot.used()) continue;
        programs->addItem(wxString::FromUTF8(utf32BlockToString(slot.name.data(), slot.name.size())), slot.id);
    }
}

void chainHeaderPanel::fillBanksList(qwxGenericNative& store) {
    if (!banks) return;
    banks->clearItems();
    banks->select(-1, false);
    banks->Refresh(false);
    // The bank folder is scanned before the list is read, so the list matches the folder now.
    store.scanBanks();
    for (const tmn::BankListEntry& bank : store.getBankList()) banks->addItem(wxString::FromUTF8(bank.name), bank.id);
}

void chainHeaderPanel::selectProgramAndBank(int program, int bank) {
    if (programs) programs->selectByValue(program);
    if (banks) banks->selectByValue(bank);
}

void chainHeaderPanel::OnMeterTimer() {
    qwxGenericNative* levels = engine();
    if (!levels) return;
    // The three meters go through headerMeterValue; the lamp receives the limiter hold value as it
    // is.
    if (inputMeter) inputMeter->setValue(tmn::headerMeterValue(levels->getInputMeterAfterGain()));
    if (outputMeter) outputMeter->setValue(tmn::headerMeterValue(levels->getOutputFollower()));
    if (converterMeter) converterMeter->setValue(tmn::headerMeterValue(levels->getInputMeter()));
    if (limitLamp) limitLamp->setValue(levels->getLimiterHold());
    // When a normalise countdown's tick returns true, that button is shown switched off.
    if (inputCountdown.tick() && normalizeInput) normalizeInput->setState(false, true);
    if (outputCountdown.tick() && normalizeOutput) normalizeOutput->setState(false, true);
}

std::optional<int> chainHeaderPanel::selectedValue(const qwxDropDown* list) {
    // No list, or no selected item, gives no value; otherwise the selected item's id.
    if (!list || list->selectedIndex() < 0) return std::nullopt;
    return list->itemValue(list->selectedIndex());
}

// Whatever text each list shows, edited or not, becomes the program and bank name before a save.
// This needs a non-null engine, which every caller checks first.
void chainHeaderPanel::takeSelectedNames() {
    if (programs && programs->selectedIndex() >= 0)
        engine()->setCurrentProgramName(utf8Of(programs->getSelectedText()));
    if (banks && banks->selectedIndex() >= 0) engine()->setBankName(utf8Of(banks->getSelectedText()));
}

void chainHeaderPanel::OnInputLevel(wxScrollEvent&) {
    if (!inputKnob) return;
    // Turning a knob by hand sets its level parameter and, if the normalise button is on, shows it
    // switched off.
    setParameter(kInputLevelId, inputKnob->getValue());
    if (normalizeInput && normalizeInput->state()) normalizeInput->setState(false, true);
}

void chainHeaderPanel::OnOutputLevel(wxScrollEvent&) {
    if (!outputKnob) return;
    setParameter(kOutputLevelId, outputKnob->getValue());
    if (normalizeOutput && normalizeOutput->state()) normalizeOutput->setState(false, true);
}

void chainHeaderPanel::OnNormalizeInput(wxCommandEvent&) {
    if (!normalizeInput || !engine()) return;
    // The button's state after the press decides: on starts the countdown, off stops it, and the
    // engine's auto level follows.
    const bool on = normalizeInput->state();
    if (on)
        inputCountdown.switchedOn();
    else
        inputCountdown.switchedOff();
    engine()->setInputAutoLevel(on);
}

void chainHeaderPanel::OnNormalizeOutput(wxCommandEvent&) {
    if (!normalizeOutput || !engine()) return;
    const bool on = normalizeOutput->state();
    if (on)
        outputCountdown.switchedOn();
    else
        outputCountdown.switchedOff();
    engine()->setOutputAutoLevel(on);
}

// An opened list shows what the files hold: the programs list the bank file read again when it changed (a stat), the
// banks list a folder scan. The other list and its edited text stay.
void chainHeaderPanel::OnListOpening(wxCommandEvent& event) {
    qwxGenericNative* store = engine();
    if (!store) return;
    // The event id decides which list opened. The other list and its edited text are left alone.
    if (programs && event.GetId() == programs->GetId()) {
        store->rereadBankIfChanged();
        fillProgramsList(*store);
        programs->selectByValue(store->getCurrentProgram());
    } else if (banks && event.GetId() == banks->GetId()) {
        fillBanksList(*store);
        banks->selectByValue(store->getBankId());
    }
}

qwxControl* chainHeaderPanel::pressedControl(const wxCommandEvent& event) const {
    // The control whose id the event carries, so a refusal note appears beside it; null if that
    // window is not a qwxControl.
    return dynamic_cast<qwxControl*>(FindWindow(event.GetId()));
}

// The store refuses a load within a second of the last chunk load and keeps the program that plays: the list shows
// that program again, and a note beside the pressed control says why nothing changed.
void chainHeaderPanel::loadChosenProgram(int id, qwxControl* pressed) {
    qwxGenericNative* store = engine();
    // A true from loadProgram means the program loaded, so nothing else is needed.
    if (!store || store->loadProgram(id)) return;
    if (programs) programs->selectByValue(store->getCurrentProgram());
    if (pressed) pressed->showNote(kRefusedLoadNote);
}

void chainHeaderPanel::OnSelectProgram(wxCommandEvent&) {
    const std::optional<int> id = selectedValue(programs);
    if (id) loadChosenProgram(*id, programs);
}

void chainHeaderPanel::OnSelectBank(wxCommandEvent&) {
    const std::optional<int> id = selectedValue(banks);
    if (id && engine()) engine()->loadBank(*id);
}

void chainHeaderPanel::OnNextProgram(wxCommandEvent& event) {
    const std::optional<int> id = selectedValue(programs);
    // The next and previous programs are found from the selected item, not from the engine's
    // current program. With nothing selected, nothing happens.
    if (id && engine()) loadChosenProgram(engine()->adjacentProgramId(*id, true), pressedControl(event));
}

void chainHeaderPanel::OnPrevProgram(wxCommandEvent& event) {
    const std::optional<int> id = selectedValue(programs);
    if (id && engine()) loadChosenProgram(engine()->adjacentProgramId(*id, false), pressedControl(event));
}

void chainHeaderPanel::OnNewProgram(wxCommandEvent&) {
    if (!engine()) return;
    engine()->saveAsNewProgram();
    refreshProgramLists();
}

void chainHeaderPanel::OnSaveProgram(wxCommandEvent& event) {
    if (!engine()) return;
    // With no program selected there is nothing to overwrite, so the save becomes a new program.
    if (!programs || programs->selectedIndex() < 0) {
        OnNewProgram(event);
        return;
    }
    takeSelectedNames();
    engine()->saveProgram();
    refreshProgramLists();
}

void chainHeaderPanel::OnSaveBank(wxCommandEvent&) {
    if (!engine()) return;
    // Saving the bank takes the names from both lists and saves the current program, just as
    // saving a program does.
    takeSelectedNames();
    engine()->saveProgram();
    refreshProgramLists();
}

void chainHeaderPanel::OnDeleteProgram(wxCommandEvent&) {
    if (!engine()) return;
    engine()->deleteCurrentProgram();
    refreshProgramLists();
}

void chainHeaderPanel::OnDeleteBank(wxCommandEvent&) {
    if (!engine()) return;
    // Anything but Yes leaves the bank on disk.
    const int answer = qwxMessageText(tmn::msg::kYesNo | tmn::msg::kIconQuestion,
                                      "Do you wish to delete the current bank from disk?\nThis cannot be undone!");
    if (answer != tmn::msg::kYes) return;
    engine()->deleteBank();
    refreshProgramLists();
}

void chainHeaderPanel::OnNewBank(wxCommandEvent&) {
    if (!engine()) return;
    engine()->newBank();
    refreshProgramLists();
}

void chainHeaderPanel::OnImportProgram(wxCommandEvent& event) {
    if (!engine()) return;
    const int id = engine()->importProgram(kProgramFileExtension);
    // An id of -1 means nothing was imported.
    if (id == -1) return;
    // The lists are refilled before the load, so the imported id is in the programs list when it
    // is selected.
    refreshProgramLists();
    loadChosenProgram(id, pressedControl(event));
}

void chainHeaderPanel::OnExportProgram(wxCommandEvent&) {
    if (engine()) engine()->exportProgram(kProgramFileExtension);
}

void chainHeaderPanel::OnImportBank(wxCommandEvent&) {
    if (!engine()) return;
    engine()->importBank();
    refreshProgramLists();
}

void chainHeaderPanel::OnExportBank(wxCommandEvent&) {
    // Export asks the engine and changes neither list.
    if (engine()) engine()->exportBank();
}
