#pragma once

#include <array>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

#include "gui/controls/framed_static_bitmap.h"
#include "gui/controls/slider.h"
#include "gui/models/tube_stage_editor_model.h"

class qwxModuleCore;
class qwxTube;

// The tube stage editor: edits one valve stage's record in place, shows its transfer curve, frequency response and
// an oscilloscope on a private stage, and re-prepares the module's live stages on "Apply". The caller makes it, calls
// set, shows it modally, destroys it and re-prepares the module. GUI thread.
class TweakModuleTubeV2 : public wxDialog {
public:
    TweakModuleTubeV2() = default;
    TweakModuleTubeV2(wxWindow* parent, const wxString& title, const wxSize& size);
    ~TweakModuleTubeV2() override;

    // Stores the four values and brings every control into line with the record. stages points at stageCount
    // consecutive live stages of module that use record.
    void set(TubeParameters* record, qwxTube* stages, qwxModuleCore* module, int stageCount);

    wxChoice* typeList() { return typeList_; }
    wxChoice* characterList() { return characterList_; }
    wxCheckBox* onlyInternalsBox() { return onlyInternals_; }
    qwxSlider* slider(tmn::TubeSlider s) { return sliders_[static_cast<size_t>(s)]; }
    FramedStaticBitmap* schematic() { return schematic_; }
    wxRadioButton* configurationButton(int32_t configuration);

private:
    void createControls();
    wxSizer* createSelectionGroup();
    wxSizer* createSchematicGroup();
    wxSizer* createTweaksGroup();
    qwxSlider* addSlider(tmn::TubeSlider s, int width);
    void showView();
    void showSchematic(int configuration);
    void storeCharacter();
    std::unique_ptr<qwxTube> makePrivateStage() const;
    float processingRate() const;

    void OnClose(wxCloseEvent& event);
    void OnType(wxCommandEvent& event);
    void OnPlateFollower(wxCommandEvent& event);
    void OnPushPull(wxCommandEvent& event);
    void OnSingleEnded(wxCommandEvent& event);
    void OnCapacitorBox(wxCommandEvent& event);
    void OnBiasBox(wxCommandEvent& event);
    void OnDisableBox(wxCommandEvent& event);
    void OnMillerBox(wxCommandEvent& event);
    void OnBode(wxCommandEvent& event);
    void OnTransfer(wxCommandEvent& event);
    void OnOscilloscope(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnDone(wxCommandEvent& event);

    TubeParameters* record_ = nullptr;                         // the edited record, set by set
    qwxTube* stages_ = nullptr;                                // the live stages "Apply" prepares
    qwxModuleCore* module_ = nullptr;                          // the module that owns the record
    int stageCount_ = 0;                                       // number of live stages
    std::unique_ptr<tmn::TubeStageEditorModel> model_;         // the record logic
    wxChoice* typeList_ = nullptr;                             // types of the record's class
    wxCheckBox* onlyInternals_ = nullptr;                      // "Only load internals"
    wxChoice* characterList_ = nullptr;                        // the 16 characters
    std::array<wxRadioButton*, 3> radios_{};                   // plate follower, push-pull, single ended
    wxRadioButton* noConfiguration_ = nullptr;                 // hidden, selected for another configuration
    std::array<qwxSlider*, tmn::kTubeSliderCount> sliders_{};  // by TubeSlider
    wxCheckBox* capacitorBox_ = nullptr;                       // cathode capacitor present
    wxCheckBox* biasBox_ = nullptr;                            // force the bias voltage
    wxCheckBox* disableBox_ = nullptr;                         // "Disable circuit"
    wxCheckBox* millerBox_ = nullptr;                          // "Miller capacitans is NFB"
    wxButton* applyButton_ = nullptr;                          // "Apply"
    FramedStaticBitmap* schematic_ = nullptr;                  // the configuration's picture

    wxDECLARE_DYNAMIC_CLASS(TweakModuleTubeV2);
    wxDECLARE_EVENT_TABLE();
};
