#include "gui/controls/tip_hold.h"

#include <algorithm>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace tmn {
namespace {

constexpr int kTipHoldPollMilliseconds = 50;

// A window whose tip is held, and the tip's text.
struct HeldTip {
    wxWeakRef<wxWindow> window;
    wxString text;
};

// The tips of one dialog, held from the start of its modal loop.
struct DialogTips {
    wxWeakRef<wxDialog> dialog;
    wxPoint pointerAtOpening;
    std::vector<HeldTip> tips;
};

void holdTipsOf(wxWindow& window, std::vector<HeldTip>& held) {
    if (const wxToolTip* tip = window.GetToolTip()) {
        held.push_back({&window, tip->GetTip()});
        window.UnsetToolTip();
    }
    for (wxWindow* child : window.GetChildren()) holdTipsOf(*child, held);
}

void giveTipsBack(DialogTips& dialog) {
    for (HeldTip& held : dialog.tips)
        if (held.window && !held.window->GetToolTip()) held.window->SetToolTip(held.text);
    dialog.tips.clear();
}

class TipHoldHook : public wxModalDialogHook {
public:
    TipHoldHook() {
        poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { pollPointer(); });
    }

protected:
    int Enter(wxDialog* dialog) override {
        DialogTips opening{dialog, wxGetMousePosition(), {}};
        holdTipsOf(*dialog, opening.tips);
        if (!opening.tips.empty()) {
            dialogs.push_back(std::move(opening));
            if (!poll.IsRunning()) poll.Start(kTipHoldPollMilliseconds);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        for (DialogTips& open : dialogs)
            if (open.dialog == dialog) giveTipsBack(open);
        forgetFinished();
    }

private:
    void pollPointer() {
        const wxPoint pointer = wxGetMousePosition();
        for (DialogTips& open : dialogs)
            if (pointer != open.pointerAtOpening) giveTipsBack(open);
        forgetFinished();
    }
    // Drops the dialogs whose tips are back or which are gone (a dialog another hook answered gets no exit).
    void forgetFinished() {
        std::erase_if(dialogs, [](const DialogTips& open) { return !open.dialog || open.tips.empty(); });
        if (dialogs.empty()) poll.Stop();
    }

    std::vector<DialogTips> dialogs;  // the dialogs whose tips are held, oldest first
    wxTimer poll;                     // watches the pointer while tips are held
};

}  // namespace

void holdTipsUntilThePointerMoves() {
    // Never destroyed: the hook stays registered for the life of the process (the plug-in never shuts wx down).
    static TipHoldHook* hook = [] {
        auto* made = new TipHoldHook;
        made->Register();
        return made;
    }();
    (void)hook;
}

}  // namespace tmn
