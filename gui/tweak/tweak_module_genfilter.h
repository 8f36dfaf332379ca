#pragma once

#include <array>
#include <memory>
#include <mutex>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "gui/controls/slider.h"
#include "gui/models/genfilter_editor_model.h"

class qwxGenfilter;

// The filter editor: edits one filter's record and, as each control moves, the live filters that use it, so that the
// change is heard while the dialog is open. An option word locks single controls and marks those a panel control
// drives. No cancel: "Done" only closes. The caller makes it, calls set and shows it modally. GUI thread.
class TweakModuleGenfilter : public wxDialog {
public:
    TweakModuleGenfilter() = default;
    TweakModuleGenfilter(wxWindow* parent, const wxString& title, const wxSize& size);
    ~TweakModuleGenfilter() override;

    // Binds the sliders to the record's words, selects its type, and enables and marks the controls by the option
    // bits. filters: the first of filterCount live filters that use the record, guarded by engineLock (the module's
    // engine's lock).
    void set(std::recursive_mutex& engineLock, GenfilterSettings* record, unsigned options, qwxGenfilter* filters,
             int filterCount);

    wxChoice* typeList() { return typeList_; }
    // The sliders of Frequency, BandGain, Q and OverallGain.
    qwxSlider* slider(tmn::GenfilterControl control) { return sliders_[static_cast<size_t>(control)]; }
    wxStaticText* markText(tmn::GenfilterControl control) { return marks_[static_cast<size_t>(control)]; }
    wxStaticText* legend() { return legend_; }

private:
    void createControls();
    void showView();
    void showMark(wxStaticText* text, bool marked);
    void OnType(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);
    void OnDone(wxCommandEvent& event);

    std::unique_ptr<tmn::GenfilterEditorModel> model_;                // the record logic, from set
    wxChoice* typeList_ = nullptr;                                    // the seven types
    std::array<qwxSlider*, tmn::kGenfilterSliderCount> sliders_{};    // by GenfilterControl
    std::array<wxStaticText*, tmn::kGenfilterControlCount> marks_{};  // by GenfilterControl
    wxStaticText* legend_ = nullptr;                                  // "* Through controller" when marked

    wxDECLARE_DYNAMIC_CLASS(TweakModuleGenfilter);
    wxDECLARE_EVENT_TABLE();
};
