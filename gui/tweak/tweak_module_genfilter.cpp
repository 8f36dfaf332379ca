/*
 * Builds the filter editor as a two-column grid. Each row pairs a control (the type list, then
 * each slider) with its mark text, and the legend and Done button follow. set makes a
 * GenfilterEditorModel over the record and the live filters, binds each slider to its word in the
 * record, and shows marks, legend, type and enabled state from the model's view. A type choice
 * goes to chooseType and is followed by showView, which re-enables the controls. A thumb-track
 * event goes to sliderMoved for the slider with the event's id. Done ends the modal loop with 0.
 */
#include "gui/tweak/tweak_module_genfilter.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "gui/tweak/editor_dialog_parts.h"

namespace {

using tmn::GenfilterControl;

constexpr int kGenfilterSliderWidth = 200;
constexpr int kGenfilterSliderHeight = 16;

// Turns the shared three-entry table into a wxColour, in red, green, blue order.
wxColour markColour() {
    const auto& rgb = tmn::kGenfilterMarkColour;
    return wxColour(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleGenfilter, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleGenfilter, wxDialog)
    EVT_CHOICE(tmn::kGenfilterTypeListId, TweakModuleGenfilter::OnType)
    EVT_COMMAND_SCROLL_THUMBTRACK(10128, TweakModuleGenfilter::OnSlider)
    EVT_COMMAND_SCROLL_THUMBTRACK(10000, TweakModuleGenfilter::OnSlider)
    EVT_COMMAND_SCROLL_THUMBTRACK(10001, TweakModuleGenfilter::OnSlider)
    EVT_COMMAND_SCROLL_THUMBTRACK(10002, TweakModuleGenfilter::OnSlider)
    EVT_BUTTON(tmn::kEditorDoneId, TweakModuleGenfilter::OnDone)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleGenfilter::TweakModuleGenfilter(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createEditorDialog(*this, parent, wxID_ANY, title, size);
    createControls();
    Centre(wxBOTH);
}

TweakModuleGenfilter::~TweakModuleGenfilter() = default;

void TweakModuleGenfilter::createControls() {
    auto* grid = new wxFlexGridSizer(2);
    // Each mark is kept by its control's index and fills the second column beside that control.
    auto addMark = [&](GenfilterControl control) {
        auto* mark = new wxStaticText(this, wxID_ANY, tmn::kGenfilterUnmarkedText);
        marks_[static_cast<size_t>(control)] = mark;
        grid->Add(mark, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    };
    typeList_ = new wxChoice(this, tmn::kGenfilterTypeListId);
    for (const char* name : tmn::genfilterTypeNames()) typeList_->Append(wxGetTranslation(wxString::FromUTF8(name)));
    grid->Add(typeList_, 0, wxALL | wxEXPAND, 5);
    addMark(GenfilterControl::Type);
    for (int i = 0; i < tmn::kGenfilterSliderCount; ++i) {
        sliders_[static_cast<size_t>(i)] =
            tmn::makeEditorSlider(this, tmn::genfilterSliderSpecs()[static_cast<size_t>(i)],
                                  wxSize(kGenfilterSliderWidth, kGenfilterSliderHeight));
        grid->Add(sliders_[static_cast<size_t>(i)], 0, wxALL, 5);
        // Slider i is paired with control i, so the slider order must match GenfilterControl's
        // first values.
        addMark(static_cast<GenfilterControl>(i));
    }
    legend_ = new wxStaticText(this, wxID_ANY, " ");
    grid->Add(legend_, 0, wxALL, 5);
    // A blank cell fills the legend's row, so Done starts the next row in the first column.
    grid->Add(new wxStaticText(this, wxID_ANY, " "), 0, wxALL, 5);
    grid->Add(tmn::makeDoneButton(this, "Done"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleGenfilter::set(std::recursive_mutex& engineLock, GenfilterSettings* record, unsigned options,
                               qwxGenfilter* filters, int filterCount) {
    // The old model is dropped first; a null record leaves none, and OnType and OnSlider then
    // return at once.
    model_.reset();
    if (record == nullptr) return;
    model_ = std::make_unique<tmn::GenfilterEditorModel>(engineLock, record, options, filters, filterCount);
    // The sliders write the record's words themselves; sliderMoved then only tells the model which
    // one moved.
    for (int i = 0; i < tmn::kGenfilterSliderCount; ++i)
        sliders_[static_cast<size_t>(i)]->bindFloat(
            &tmn::genfilterSliderWord(*record, static_cast<GenfilterControl>(i)));
    const tmn::GenfilterEditorView& view = model_->view();
    for (int i = 0; i < tmn::kGenfilterControlCount; ++i)
        showMark(marks_[static_cast<size_t>(i)], view.marked[static_cast<size_t>(i)]);
    // When the legend is not shown it keeps its single-space label.
    if (view.legendShown) {
        legend_->SetLabel(wxGetTranslation(tmn::kGenfilterLegend));
        legend_->SetForegroundColour(markColour());
    }
    typeList_->SetSelection(view.typePosition);
    showView();
    // Labels may have changed length, so the dialog is fitted and centred again.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

void TweakModuleGenfilter::showMark(wxStaticText* text, bool marked) {
    text->SetLabel(marked ? tmn::kGenfilterMarkedText : tmn::kGenfilterUnmarkedText);
    if (marked) text->SetForegroundColour(markColour());
}

void TweakModuleGenfilter::showView() {
    const tmn::GenfilterEditorView& view = model_->view();
    typeList_->Enable(view.enabled[static_cast<size_t>(GenfilterControl::Type)]);
    for (int i = 0; i < tmn::kGenfilterSliderCount; ++i)
        sliders_[static_cast<size_t>(i)]->Enable(view.enabled[static_cast<size_t>(i)]);
}

void TweakModuleGenfilter::OnType(wxCommandEvent&) {
    if (!model_) return;
    model_->chooseType(typeList_->GetSelection());
    showView();
}

// A filter with no model ignores slider events; otherwise the slider is found by the event's id.
void TweakModuleGenfilter::OnSlider(wxScrollEvent& event) {
    if (!model_) return;
    // The event table routes ids 10128 and 10000 to 10002 here; only a slider whose id matches the
    // event reaches the model.
    for (int i = 0; i < tmn::kGenfilterSliderCount; ++i) {
        if (sliders_[static_cast<size_t>(i)]->GetId() == event.GetId())
            model_->sliderMoved(static_cast<GenfilterControl>(i));
    }
}

void TweakModuleGenfilter::OnDone(wxCommandEvent&) { EndModal(0); }
