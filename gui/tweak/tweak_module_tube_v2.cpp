/*
 * Builds the valve-stage editor around a tmn::TubeStageEditorModel, which changes the record and
 * yields a tmn::TubeEditorView. set stores the record, the caller's stage array, the module and
 * the stage count, makes the model and calls showView to push the whole view into the controls.
 * Type and configuration choices redraw the whole view, while the boxes re-enable only the sliders
 * they affect. Bode, Transfer and Oscilloscope measure a private stage built from the record.
 * Apply rebuilds every caller stage while engine processing is skipped and the engine lock is
 * held.
 */
#include "gui/tweak/tweak_module_tube_v2.h"

#include <mutex>
#include <vector>

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "dsp/valve/tube.h"
#include "engine/audio/scoped_skip_processing.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/controls/auto_graph.h"
#include "gui/controls/modal_guard.h"
#include "gui/models/tube_stage_views.h"
#include "gui/tweak/tweak_module_oscilloscope.h"
#include "platform/locks.h"

namespace {

using tmn::kTubeConfigPushPull;
using tmn::kTubeConfigSingleEnded;
using tmn::kTubeConfigTriode;

// Some of these ids, such as the character list's, the only-internals box's and the schematic's,
// are given to controls without any handler in the event table.
enum TubeEditorId : int {
    kTubeDoneId = 10000,
    kTubeTransferId = 10001,
    kTubeOscilloscopeId = 10002,
    kTubeTypeListId = 10004,
    kTubeCharacterListId = 10008,
    kTubeSingleEndedId = 10011,
    kTubePlateFollowerId = 10016,
    kTubeApplyId = 10018,
    kTubePushPullId = 10019,
    kTubeBodeId = 10115,
    kTubeSchematicId = 10118,
    kTubeOnlyInternalsId = 10121,
    kTubeMillerBoxId = 10122,
    kTubeCapacitorBoxId = 10123,
    kTubeBiasBoxId = 10124,
    kTubeDisableBoxId = 10125,
};

// Sliders that stand alone in a row are 175 wide. The capacitor and bias sliders are 190 wide and
// share their row with a check box.
constexpr int kTubeFirstSliderWidth = 175;
constexpr int kTubeRowSliderWidth = 190;
constexpr int kTubeSliderHeight = 16;
constexpr int kTubeSchematicSide = 200;

constexpr const char* kOnlyInternalsTip =
    "When selecting a tube type above, only load\nits internal parameters, and do not reset the\nconfiguration "
    "parameters below.";
constexpr const char* kCharacterTip =
    "This characteristics only affect the distorted\ncomponent on the audio. It is less likely to\naffect the sound on "
    "low volumes.\n\nThe characteristics depends on the tubes\ninternal capacitance which can act like a filter.\n\n"
    "Some settings contain filters which are non-physical.\n";
constexpr const char* kDisableTip = "Checking this option completely disables this tube component.";
constexpr const char* kMillerTip =
    "The implementation of Miller capacitance is\nthrough \"negative feedback\", rather than a low pass filter.";

// Looks up the translation of a UTF-8 source text; every label and tooltip in the dialog goes
// through it.
wxString translated(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleTubeV2, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleTubeV2, wxDialog)
    EVT_CLOSE(TweakModuleTubeV2::OnClose)
    EVT_CHOICE(kTubeTypeListId, TweakModuleTubeV2::OnType)
    EVT_RADIOBUTTON(kTubePlateFollowerId, TweakModuleTubeV2::OnPlateFollower)
    EVT_RADIOBUTTON(kTubePushPullId, TweakModuleTubeV2::OnPushPull)
    EVT_RADIOBUTTON(kTubeSingleEndedId, TweakModuleTubeV2::OnSingleEnded)
    EVT_CHECKBOX(kTubeCapacitorBoxId, TweakModuleTubeV2::OnCapacitorBox)
    EVT_CHECKBOX(kTubeBiasBoxId, TweakModuleTubeV2::OnBiasBox)
    EVT_CHECKBOX(kTubeDisableBoxId, TweakModuleTubeV2::OnDisableBox)
    EVT_CHECKBOX(kTubeMillerBoxId, TweakModuleTubeV2::OnMillerBox)
    EVT_BUTTON(kTubeBodeId, TweakModuleTubeV2::OnBode)
    EVT_BUTTON(kTubeTransferId, TweakModuleTubeV2::OnTransfer)
    EVT_BUTTON(kTubeOscilloscopeId, TweakModuleTubeV2::OnOscilloscope)
    EVT_BUTTON(kTubeApplyId, TweakModuleTubeV2::OnApply)
    EVT_BUTTON(kTubeDoneId, TweakModuleTubeV2::OnDone)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleTubeV2::TweakModuleTubeV2(wxWindow* parent, const wxString& title, const wxSize& size) {
    // The extra style is set before Create. wxWS_EX_BLOCK_EVENTS stops command events from the
    // controls at this dialog instead of passing them on to the parent.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // The dialog has a caption, a system menu and a close box but no resize border, so its size
    // comes from the sizer fits in createControls and showView.
    Create(parent, wxID_ANY, title, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    createControls();
    Centre(wxBOTH);
}

TweakModuleTubeV2::~TweakModuleTubeV2() = default;

// Every slider is horizontal and skinned the same way; range, taper, label, format and optional
// tooltip come from the spec. The slider is stored at its TubeSlider index, which is the index
// showView uses to bind it to tubeSliderSpecs()[i].
qwxSlider* TweakModuleTubeV2::addSlider(tmn::TubeSlider s, int width) {
    const tmn::TubeSliderSpec& spec = tmn::tubeSliderSpec(s);
    auto* slider = new qwxSlider(this, spec.id, wxSize(width, kTubeSliderHeight));
    slider->setVertical(false);
    slider->setType(1);
    slider->setBitmapPath("skins");
    slider->setRange(spec.minimum, spec.maximum);
    slider->setTaperCurve(spec.taper);
    slider->setLabel(translated(spec.label));
    slider->setValueFormat(wxString::FromUTF8(spec.format));
    if (spec.tooltip != nullptr) slider->SetToolTip(translated(spec.tooltip));
    sliders_[static_cast<size_t>(s)] = slider;
    return slider;
}

wxSizer* TweakModuleTubeV2::createSelectionGroup() {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, translated("Tube selection"));
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, translated("Tube type")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    typeList_ = new wxChoice(this, kTubeTypeListId);
    typeRow->Add(typeList_, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    group->Add(typeRow, 0, wxEXPAND);
    onlyInternals_ = new wxCheckBox(this, kTubeOnlyInternalsId, translated("Only load internals"));
    onlyInternals_->SetToolTip(translated(kOnlyInternalsTip));
    group->Add(onlyInternals_, 0, wxALL, 5);
    auto* characterRow = new wxBoxSizer(wxHORIZONTAL);
    characterRow->Add(new wxStaticText(this, wxID_ANY, translated("Character")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    characterList_ = new wxChoice(this, kTubeCharacterListId);
    // The character list is filled once, here; showView only changes its selection.
    for (const char* name : tmn::tubeCharacterNames()) characterList_->Append(translated(name));
    characterList_->SetToolTip(translated(kCharacterTip));
    characterRow->Add(characterList_, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    group->Add(characterRow, 0, wxEXPAND);
    return group;
}

wxSizer* TweakModuleTubeV2::createSchematicGroup() {
    using tmn::TubeSlider;
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, translated("Schematic details"));
    auto* radioRow = new wxBoxSizer(wxHORIZONTAL);
    const std::array<std::pair<int, const char*>, 3> radios{{{kTubePlateFollowerId, "Plate follower"},
                                                             {kTubePushPullId, "Push-Pull"},
                                                             {kTubeSingleEndedId, "Single ended"}}};
    for (size_t i = 0; i < radios.size(); ++i) {
        // Only the first button starts a new group, so the three configurations exclude each
        // other.
        radios_[i] = new wxRadioButton(this, radios[i].first, translated(radios[i].second), wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radioRow->Add(radios_[i], 0, wxALL, 5);
    }
    // A group always holds one selected button: this hidden one is selected when the record matches none.
    noConfiguration_ = new wxRadioButton(this, wxID_ANY, wxEmptyString);
    // It is created right after the three buttons without wxRB_GROUP, so it joins their group. It
    // is hidden and added to no sizer.
    noConfiguration_->Hide();
    group->Add(radioRow);
    // Sliders are created here in layout order, but each lands in sliders_ at its own TubeSlider
    // index, so layout order and array order need not match.
    group->Add(addSlider(TubeSlider::Supply, kTubeFirstSliderWidth), 0, wxALL, 5);
    for (TubeSlider s : {TubeSlider::PlateLoad, TubeSlider::Attenuation, TubeSlider::CathodeResistor})
        group->Add(addSlider(s, kTubeFirstSliderWidth), 0, wxALL, 5);
    auto* capacitorRow = new wxBoxSizer(wxHORIZONTAL);
    capacitorBox_ = new wxCheckBox(this, kTubeCapacitorBoxId, wxEmptyString);
    capacitorRow->Add(capacitorBox_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    capacitorRow->Add(addSlider(TubeSlider::CathodeCapacitor, kTubeRowSliderWidth), 0, wxALL, 5);
    group->Add(capacitorRow);
    for (TubeSlider s : {TubeSlider::GridResistor, TubeSlider::ClassSetting})
        group->Add(addSlider(s, kTubeFirstSliderWidth), 0, wxALL, 5);
    auto* biasRow = new wxBoxSizer(wxHORIZONTAL);
    biasBox_ = new wxCheckBox(this, kTubeBiasBoxId, wxEmptyString);
    biasRow->Add(biasBox_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    biasRow->Add(addSlider(TubeSlider::BiasVolt, kTubeRowSliderWidth), 0, wxALL, 5);
    group->Add(biasRow);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(new wxButton(this, kTubeBodeId, translated("Bode...")), 0, wxALL, 5);
    buttonRow->Add(new wxButton(this, kTubeTransferId, translated("Transfer...")), 0, wxALL, 5);
    buttonRow->Add(new wxButton(this, kTubeOscilloscopeId, translated("Oscilloscope...")), 0, wxALL, 5);
    disableBox_ = new wxCheckBox(this, kTubeDisableBoxId, translated("Disable circuit"));
    disableBox_->SetToolTip(translated(kDisableTip));
    buttonRow->Add(disableBox_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    group->Add(buttonRow);
    return group;
}

wxSizer* TweakModuleTubeV2::createTweaksGroup() {
    using tmn::TubeSlider;
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, translated("Non-physical tweaks"));
    group->Add(addSlider(TubeSlider::ClipLimit, kTubeFirstSliderWidth), 0, wxALL, 5);
    for (TubeSlider s : {TubeSlider::ClipSoftness, TubeSlider::DynamicBias, TubeSlider::TrebleBoost,
                         TubeSlider::BiasAdjust, TubeSlider::ExtraHeadroom})
        group->Add(addSlider(s, kTubeFirstSliderWidth), 0, wxALL, 5);
    millerBox_ = new wxCheckBox(this, kTubeMillerBoxId, translated("Miller capacitans is NFB"));
    millerBox_->SetToolTip(translated(kMillerTip));
    group->Add(millerBox_, 0, wxALL, 5);
    return group;
}

void TweakModuleTubeV2::createControls() {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(createSelectionGroup(), 0, wxALL | wxEXPAND, 5);
    left->Add(createSchematicGroup(), 0, wxALL | wxEXPAND, 5);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(createTweaksGroup(), 0, wxALL | wxEXPAND, 5);
    // The schematic is a fixed square; showSchematic swaps its picture when the configuration
    // changes.
    schematic_ = new FramedStaticBitmap(this, kTubeSchematicId, wxSize(kTubeSchematicSide, kTubeSchematicSide));
    right->Add(schematic_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    applyButton_ = new wxButton(this, kTubeApplyId, translated("Apply"));
    buttons->Add(applyButton_, 0, wxALL, 5);
    auto* done = new wxButton(this, kTubeDoneId, translated("Done"));
    done->SetDefault();
    buttons->Add(done, 0, wxALL, 5);
    right->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    columns->Add(left, 0, wxALL, 5);
    columns->Add(right, 0, wxALL, 5);
    SetSizer(columns);
    columns->SetSizeHints(this);
}

// Maps a configuration value to its radio button and gives null for any other value. showView only
// ever passes the three known values.
wxRadioButton* TweakModuleTubeV2::configurationButton(int32_t configuration) {
    switch (configuration) {
    case kTubeConfigTriode:
        return radios_[0];
    case kTubeConfigPushPull:
        return radios_[1];
    case kTubeConfigSingleEnded:
        return radios_[2];
    default:
        return nullptr;
    }
}

// All four values are stored before the null check, so Apply and the measuring handlers see the
// new module and stages even when no model is made. A null stage array makes the model count zero
// stages, whatever stageCount says.
void TweakModuleTubeV2::set(TubeParameters* record, qwxTube* stages, qwxModuleCore* module, int stageCount) {
    record_ = record;
    stages_ = stages;
    module_ = module;
    stageCount_ = stageCount;
    model_.reset();
    if (record_ == nullptr) return;
    model_ = std::make_unique<tmn::TubeStageEditorModel>(record_, stages_ != nullptr ? stageCount_ : 0);
    showView();
}

void TweakModuleTubeV2::showSchematic(int configuration) {
    // Each of the three configurations has its own picture under skins. The old bitmaps are freed
    // before the new file is set, and Refresh followed by Update repaints at once rather than
    // waiting for the next idle paint.
    const char* file = configuration == kTubeConfigTriode        ? "skins/tube_config_pf.jpg"
                       : configuration == kTubeConfigSingleEnded ? "skins/tube_config_se.jpg"
                       : configuration == kTubeConfigPushPull    ? "skins/tube_config_pp.jpg"
                                                                 : "";
    schematic_->freeBitmaps();
    schematic_->setBitmapFile(file);
    schematic_->Refresh();
    schematic_->Update();
}

void TweakModuleTubeV2::showView() {
    const tmn::TubeEditorView& view = model_->view();
    applyButton_->Enable(view.applyEnabled);
    showSchematic(view.schematic);
    disableBox_->SetValue(view.disableChecked);
    biasBox_->Enable(view.biasBoxEnabled);
    biasBox_->SetValue(view.biasBoxChecked);
    // A negative configuration selects the hidden button, which clears the three visible ones
    // because they share its group.
    if (view.configuration < 0) noConfiguration_->SetValue(true);
    for (int32_t configuration : {kTubeConfigTriode, kTubeConfigPushPull, kTubeConfigSingleEnded}) {
        wxRadioButton* radio = configurationButton(configuration);
        // Only the matching button is set. Setting a radio button clears the others in its group,
        // so none of them needs clearing here.
        if (view.configuration == configuration) radio->SetValue(true);
        // The plate follower and the two pentode configurations are enabled by separate view
        // flags.
        radio->Enable(configuration == kTubeConfigTriode ? view.plateFollowerEnabled
                                                         : view.pentodeConfigurationsEnabled);
    }
    millerBox_->SetValue(view.millerChecked);
    capacitorBox_->SetValue(view.capacitorBoxChecked);
    qwxSlider* plateLoad = slider(tmn::TubeSlider::PlateLoad);
    // The plate-load slider's range and label come from the view, so they are reset before the
    // slider is bound to the record.
    plateLoad->setRange(view.plateLoadMinimum, view.plateLoadMaximum);
    plateLoad->setLabel(translated(view.plateLoadLabel));
    for (size_t i = 0; i < sliders_.size(); ++i) {
        // Rebinding on every redraw makes each slider show the record's current value after the
        // model has rewritten it.
        sliders_[i]->bindFloat(&(record_->*tmn::tubeSliderSpecs()[i].word));
        sliders_[i]->Enable(view.sliderEnabled[i]);
    }
    characterList_->SetSelection(view.character);
    // The type list is rebuilt each time from the view's entries, with each entry's type as client
    // data. The selection is set only after the list is refilled.
    typeList_->Clear();
    for (const tmn::TubeTypeEntry& entry : view.types) {
        typeList_->Append(wxString::FromUTF8(entry.name), reinterpret_cast<void*>(static_cast<intptr_t>(entry.type)));
    }
    typeList_->SetSelection(view.typePosition);
    // Layout and Fit resize the dialog to the new label and list widths.
    Layout();
    GetSizer()->Fit(this);
}

// The character list's choice reaches the record only here, through the model. Bode, Transfer,
// Apply and Done call this first so the record holds the current character.
void TweakModuleTubeV2::storeCharacter() {
    if (!model_) return;
    model_->selectCharacter(characterList_->GetSelection());
    model_->storeCharacter();
}

// Without a module, stages are prepared at 44100.
float TweakModuleTubeV2::processingRate() const { return module_ != nullptr ? module_->getProcessingRate() : 44100.0f; }

// Builds a stage that the caller does not share, prepared from the current record, so measurements
// never touch the running stages. A warning is logged when the stage falls back to the clean unity
// path.
std::unique_ptr<qwxTube> TweakModuleTubeV2::makePrivateStage() const {
    auto stage = std::make_unique<qwxTube>();
    stage->prepare(processingRate(), record_);
    if (stage->usesLinearFallback())
        pbLog(tmn::LogLevel::Warning, "tube editor: a stage of type %d runs as the clean unity path",
              static_cast<int>(record_->type));
    return stage;
}

// Skip lets the default close handling run; unlike Done, no character is stored here.
void TweakModuleTubeV2::OnClose(wxCloseEvent& event) { event.Skip(); }

void TweakModuleTubeV2::OnType(wxCommandEvent&) {
    if (!model_) return;
    // The only-internals box state goes to the model together with the chosen list position.
    model_->chooseType(typeList_->GetSelection(), onlyInternals_->GetValue());
    showView();
}

void TweakModuleTubeV2::OnPlateFollower(wxCommandEvent&) {
    if (!model_) return;
    model_->chooseConfiguration(kTubeConfigTriode);
    showView();
}

void TweakModuleTubeV2::OnPushPull(wxCommandEvent&) {
    if (!model_) return;
    model_->chooseConfiguration(kTubeConfigPushPull);
    showView();
}

void TweakModuleTubeV2::OnSingleEnded(wxCommandEvent&) {
    if (!model_) return;
    model_->chooseConfiguration(kTubeConfigSingleEnded);
    showView();
}

void TweakModuleTubeV2::OnCapacitorBox(wxCommandEvent&) {
    if (!model_) return;
    // Instead of redrawing the whole dialog, only the cathode-capacitor and treble-boost sliders
    // are re-enabled from the model's updated view.
    model_->setCapacitorPresent(capacitorBox_->GetValue());
    const auto& enabled = model_->view().sliderEnabled;
    slider(tmn::TubeSlider::CathodeCapacitor)->Enable(enabled[static_cast<size_t>(tmn::TubeSlider::CathodeCapacitor)]);
    slider(tmn::TubeSlider::TrebleBoost)->Enable(enabled[static_cast<size_t>(tmn::TubeSlider::TrebleBoost)]);
}

void TweakModuleTubeV2::OnBiasBox(wxCommandEvent&) {
    if (!model_) return;
    model_->setBiasForced(biasBox_->GetValue());
    slider(tmn::TubeSlider::BiasVolt)
        ->Enable(model_->view().sliderEnabled[static_cast<size_t>(tmn::TubeSlider::BiasVolt)]);
}

void TweakModuleTubeV2::OnDisableBox(wxCommandEvent&) {
    if (model_) model_->setCircuitDisabled(disableBox_->GetValue());
}

void TweakModuleTubeV2::OnMillerBox(wxCommandEvent&) {
    if (model_) model_->setMillerFeedback(millerBox_->GetValue());
}

void TweakModuleTubeV2::OnBode(wxCommandEvent&) {
    if (!model_) return;
    storeCharacter();
    qwxBodeFlogger flogger(tmn::kTubeBodeLength);
    std::unique_ptr<qwxTube> stage = makePrivateStage();
    // The Shift key state at the moment of the click is passed to runTubeBode.
    const bool shiftHeld = wxGetKeyState(WXK_SHIFT);
    tmn::runTubeBode(*stage, flogger, shiftHeld);
    // The private stage is freed before the response window is shown, since only the flogger's
    // data is needed there.
    stage.reset();
    tmn::showResponse(flogger, processingRate());
}

void TweakModuleTubeV2::OnTransfer(wxCommandEvent&) {
    if (!model_) return;
    storeCharacter();
    // The temporary stage lives only until the plot is built.
    const tmn::TubeTransferPlot plot = tmn::buildTubeTransferPlot(*makePrivateStage());
    qwxAutoGraph window(wxGetTranslation("Tube transfer function"), wxSize(400, 300));
    tmn::GraphModel& graph = window.graph()->model();
    tmn::GraphAxisPair& pair = graph.pairs[0];
    pair.xText = plot.xText;
    pair.yText = plot.yText;
    pair.xMinimum = plot.xMinimum;
    pair.xMaximum = plot.xMaximum;
    pair.yMinimum = plot.yMinimum;
    pair.yMaximum = plot.yMaximum;
    pair.xTaper = -1.0f;
    graph.rangesChanged = true;
    for (const tmn::TubeTransferMarker& marker : plot.markers)
        graph.addMarker(marker.x, marker.y, marker.text, marker.kind);
    window.graph()->setCurve(static_cast<int>(plot.curve.size()), plot.curve.data(), qwxGraph::kRefreshLater, 0,
                             *wxBLACK, 0);
    tmn::showOwnModal(window);
}

void TweakModuleTubeV2::OnOscilloscope(wxCommandEvent&) {
    if (!model_) return;
    // The stage must outlive the scope window, which measures through its raw pointer in set and
    // again on each Refresh.
    std::unique_ptr<qwxTube> stage = makePrivateStage();
    TweakModuleOscilloscope scope(this, wxGetTranslation("Oscilloscope"), wxSize(400, 300));
    scope.set(module_, stage.get());
    tmn::showOwnModal(scope);
}

void TweakModuleTubeV2::OnApply(wxCommandEvent&) {
    storeCharacter();
    // The character is stored before the check, so it reaches the record even without stages.
    // Nothing is rebuilt unless there is a model, a stage array, a positive count and a module.
    if (!model_ || stages_ == nullptr || stageCount_ <= 0 || module_ == nullptr) return;
    const float rate = processingRate();
    std::vector<std::unique_ptr<qwxTube>> built;
    // The new stages are prepared before any lock is taken, so the engine is held up only while
    // each caller stage takes its settings from a built stage.
    for (int i = 0; i < stageCount_; ++i) {
        built.push_back(std::make_unique<qwxTube>());
        built.back()->prepare(rate, record_);
    }
    // Processing is skipped and the engine lock held for the whole loop, so the engine never runs
    // with some stages rebuilt and others not. Both are released at the end of the method, in
    // reverse order.
    tmn::ScopedSkipProcessing skip(*module_->getEngine());
    const LockGuard lock(module_->engineLock());
    // Each caller stage takes its settings from its own freshly built stage, so built must hold
    // exactly stageCount entries.
    for (int i = 0; i < stageCount_; ++i) stages_[i].prepare(rate, record_, *built[static_cast<size_t>(i)]);
}

void TweakModuleTubeV2::OnDone(wxCommandEvent&) {
    storeCharacter();
    EndModal(0);
}
