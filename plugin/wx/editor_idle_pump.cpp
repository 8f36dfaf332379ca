#include "plugin/wx/editor_idle_pump.h"

#include <glib.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "plugin/wx/wx_startup.h"

namespace tmn {
namespace {

// Set while a pump turn runs. GUI thread.
bool pumping = false;

// A wx event loop other than the application's main loop is running: one of our modal dialogs or menus.
bool insideModalLoop() {
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && wxTheApp && active != wxTheApp->GetMainLoop();
}

class PumpTurn {
public:
    PumpTurn() { pumping = true; }
    ~PumpTurn() { pumping = false; }
    PumpTurn(const PumpTurn&) = delete;
    PumpTurn& operator=(const PumpTurn&) = delete;
};

}  // namespace

bool pumpEditorEvents(std::chrono::microseconds budget) {
    if (pumping || !wxTheApp || wxTheApp != theDllApp || insideModalLoop()) return false;
    const PumpTurn turn;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (g_main_context_pending(nullptr) && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    return true;
}

}  // namespace tmn
