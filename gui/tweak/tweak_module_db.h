#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/level_editor_model.h"

// The level editor: one level of a module in dB on a slider bound to it; every movement also stores the live gains
// (and inverse gains) the module works with, so that the change is heard at once. The caller makes it, calls set and
// shows it modally; nothing is prepared again. GUI thread.
class TweakModuleDB : public wxDialog {
public:
    TweakModuleDB() = default;
    TweakModuleDB(wxWindow* parent, const wxString& title, const wxSize& size);
    ~TweakModuleDB() override;

    // Binds the slider to the level (a level outside -32 to 32 dB comes back limited). gains and inverseGains: count
    // live values each, either may be null, guarded by engineLock (the module's engine's lock).
    void set(std::recursive_mutex& engineLock, float* level, std::atomic<float>* gains,
             std::atomic<float>* inverseGains, int count);

    qwxSlider* slider() { return slider_; }

private:
    void createControls();
    void OnSlider(wxScrollEvent& event);
    void OnDone(wxCommandEvent& event);

    std::unique_ptr<tmn::LevelEditorModel> model_;  // the record logic, from set
    qwxSlider* slider_ = nullptr;                   // the level, -32 to 32 dB

    wxDECLARE_DYNAMIC_CLASS(TweakModuleDB);
    wxDECLARE_EVENT_TABLE();
};
