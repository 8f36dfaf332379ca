#pragma once

#include <optional>

#include <wx/timer.h>

#include "gui/chain/module_panel.h"
#include "gui/models/chain_header_meters.h"

class qwxControl;
class qwxDropDown;
class qwxKnob;
class qwxSimpleProgress;
class wxScrollEvent;

// The top panel of the column: levels, meters and the program and bank lists over the header background. It shows
// no module, so it has no enable or tweak button; everything it changes belongs to the engine. GUI thread.
class chainHeaderPanel : public qwxModulePanel {
public:
    // Engine parameter ids of the two level knobs.
    static constexpr int kInputLevelId = 202;
    static constexpr int kOutputLevelId = 28;

    chainHeaderPanel(MainPanel* owner, qwxGenericNative* engine);
    ~chainHeaderPanel() override;

    std::string backgroundImageName() override { return "chainHeader_background.jpg"; }
    bool OnCreatePanelAndControls() override;
    // Sets the level knobs from the engine's levels, read under the engine lock, without sending events.
    void refreshControls() override;
    // Refills the programs list (used records in record order, which is id order, value = program id) and the banks
    // list (after a rescan, value = bank id), then selects the engine's current program and bank. The bank file is
    // read again first when another instance changed it. A list that opens refills only itself the same way.
    void refreshProgramLists();
    // Selects the program and the bank by id in the two lists; an id without an item selects nothing there.
    void selectProgramAndBank(int program, int bank);
    // One tick of the 100 ms meter timer: the meters from the engine's smoothed levels and the limit lamp from its
    // limiter indicator, read without the lock; then the normalize countdowns.
    void OnMeterTimer();

    qwxKnob* inputLevelKnob() const { return inputKnob; }
    qwxKnob* outputLevelKnob() const { return outputKnob; }
    qwxPushButton* normalizeInputSwitch() const { return normalizeInput; }
    qwxPushButton* normalizeOutputSwitch() const { return normalizeOutput; }
    qwxDropDown* programsList() const { return programs; }
    qwxDropDown* banksList() const { return banks; }
    qwxSimpleProgress* limiterLamp() const { return limitLamp; }
    bool meterTimerRunning() const { return meterTimer.IsRunning(); }

private:
    template <class Control>
    Control* control(const char* id) const;
    void bindHandlers();
    void bindButton(const char* id, void (chainHeaderPanel::*handler)(wxCommandEvent&));
    // The selected item's value of a list, or none without a selection.
    static std::optional<int> selectedValue(const qwxDropDown* list);
    // Stores the selected texts as the current program name and the bank name, each when its list has a selection.
    void takeSelectedNames();
    // Each list's items afresh, with no selection: the store's used program slots; the banks a folder scan finds.
    void fillProgramsList(qwxGenericNative& store);
    void fillBanksList(qwxGenericNative& store);
    // The control whose press sent the event, or null.
    qwxControl* pressedControl(const wxCommandEvent& event) const;
    // Loads the program a press chose; a load the store refuses shows the store's program again in the list and a
    // note beside the pressed control (null: none).
    void loadChosenProgram(int id, qwxControl* pressed);

    void OnInputLevel(wxScrollEvent& event);
    void OnOutputLevel(wxScrollEvent& event);
    void OnNormalizeInput(wxCommandEvent& event);
    void OnNormalizeOutput(wxCommandEvent& event);
    void OnSaveProgram(wxCommandEvent& event);
    void OnNextProgram(wxCommandEvent& event);
    void OnPrevProgram(wxCommandEvent& event);
    void OnNewProgram(wxCommandEvent& event);
    void OnExportProgram(wxCommandEvent& event);
    void OnImportProgram(wxCommandEvent& event);
    void OnDeleteProgram(wxCommandEvent& event);
    void OnSaveBank(wxCommandEvent& event);
    void OnDeleteBank(wxCommandEvent& event);
    void OnNewBank(wxCommandEvent& event);
    void OnExportBank(wxCommandEvent& event);
    void OnImportBank(wxCommandEvent& event);
    void OnListOpening(wxCommandEvent& event);
    void OnSelectProgram(wxCommandEvent& event);
    void OnSelectBank(wxCommandEvent& event);

    wxTimer meterTimer;                           // ticks OnMeterTimer every 100 ms once the controls exist
    qwxKnob* inputKnob = nullptr;                 // engine input level, dB
    qwxKnob* outputKnob = nullptr;                // engine output level, dB
    qwxPushButton* normalizeInput = nullptr;      // engine input normalization
    qwxPushButton* normalizeOutput = nullptr;     // engine output normalization
    qwxDropDown* programs = nullptr;              // program names, value = program id
    qwxDropDown* banks = nullptr;                 // bank names, value = bank id
    qwxSimpleProgress* inputMeter = nullptr;      // after the input gain
    qwxSimpleProgress* converterMeter = nullptr;  // before the input gain
    qwxSimpleProgress* outputMeter = nullptr;     // after the output gain
    qwxSimpleProgress* limitLamp = nullptr;       // the live host's output limiter; destroyed in the plug-in
    tmn::NormalizeCountdown inputCountdown;       // ticks until the normalize-input switch turns itself off
    tmn::NormalizeCountdown outputCountdown;      // the same for the output
};
