/*
 * Implements the editor the host opens, closes and idles. open checks the thread, then
 * openOnGuiThread validates the host's X window. It builds either a child panel of a host wx
 * window or a borderless frame reparented into the host's X window, registers that window with the
 * modal guard and has the engine build its GUI there. close has the engine destroy its GUI, then
 * discards the windows; a host wx window destroyed first triggers the same teardown early. Every
 * public call returns at once off the GUI thread and catches all exceptions. A failure falls back
 * to discardWindows, so no partly built window survives.
 */
#include "plugin/wx/wx_vst_editor.h"

#include <chrono>
#include <exception>

#include <gdk/gdk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/thread.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "gui/controls/modal_guard.h"
#include "plugin/wx/editor_idle_pump.h"
#include "plugin/wx/host_wx_window.h"
#include "plugin/wx/wx_startup.h"
#include "plugin/wx/x11_embedding.h"

namespace {

// The event pump gets a 4000 µs (4 ms) time budget on each idle call.
constexpr auto kIdleBudget = std::chrono::microseconds(4000);

bool onGuiThread(const char* call) {
    if (wxIsMainThread()) return true;
    pbLog(tmn::LogLevel::Error, "%s called off the GUI thread: ignored", call);
    return false;
}

void logFailure(const char* call, const char* what) { pbLog(tmn::LogLevel::Error, "%s failed: %s", call, what); }

}  // namespace

wxVstEditor::wxVstEditor(const TmnGuiEffect& effect)
    : effect(effect), engine(static_cast<qwxGenericNative*>(effect.engine)) {}

wxVstEditor::~wxVstEditor() { discardWindows(); }

// At most one of the two pointers is set, because openOnGuiThread builds only one kind of window
// and closes any earlier one first.
wxWindow* wxVstEditor::wrappingWindow() const { return childPanel ? childPanel : wrapping; }

bool wxVstEditor::open(void* window) {
    if (!onGuiThread("wxVstEditor::open")) return false;
    try {
        return openOnGuiThread(window);
    } catch (const std::exception& error) {
        logFailure("wxVstEditor::open", error.what());
    } catch (...) {
        logFailure("wxVstEditor::open", "unknown exception");
    }
    // Reached only after an exception, so the windows are discarded whatever stage open reached.
    discardWindows();
    return false;
}

bool wxVstEditor::openOnGuiThread(void* window) {
    TRACE_SCOPE("wxVstEditor::open");
    // A second open without a close first tears the old GUI down through the normal close path,
    // including the engine's OnDestroyGUI.
    if (wrappingWindow()) closeOnGuiThread();
    logHostIdentity();
    // The host passes an X11 window id in a pointer, so the id is widened through uintptr_t to 64
    // bits.
    const auto hostWindow = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window));
    tmn::HostWindowGeometry parent;
    if (!tmn::queryHostWindow(hostWindow, parent)) {
        pbLog(tmn::LogLevel::Error, "The host's window 0x%llx is no X11 window: no editor",
              static_cast<unsigned long long>(hostWindow));
        return false;
    }
    // The test hook throws after the host window has been checked but before any window exists, so
    // open's catch-and-discard path runs with nothing yet built.
    tmn::throwIfEditorTestAsks();
    int width = 0;
    int height = 0;
    engine->OnGetEditorSize(width, height);
    // Host wx windows are searched only when a wx application runs and it is not the plug-in's
    // own.
    wxWindow* hostWx = wxTheApp && wxTheApp != theDllApp ? tmn::findHostWxWindow(hostWindow) : nullptr;
    if (hostWx) {
        pbLog(tmn::LogLevel::Status, "The host's window 0x%llx is one of its wx windows: the editor is its child",
              static_cast<unsigned long long>(hostWindow));
        openAsChildOf(*hostWx, width, height);
    } else if (!openAsReparentedFrame(hostWindow, width, height))
        return false;
    // Registers the child panel or the frame, whichever exists, as an editor root. The discard
    // functions remove it again.
    tmn::ModalGuard::instance().addEditorRoot(wrappingWindow());
    pbLog(tmn::LogLevel::Status, "GetSize of parent window %dx%d", parent.width, parent.height);
    pbLog(tmn::LogLevel::Status, "GetPosition of parent window %dx%d", parent.x, parent.y);
    if (hostWx) {
        // The main panel claims the application's top window for its frame; the host's stays the host's.
        wxWindow* hostTop = wxTheApp->GetTopWindow();
        engine->createGUI(childPanel);
        wxTheApp->SetTopWindow(hostTop);
    } else {
        engine->createGUI(wrapping);
        // wxTheApp is checked because the frame path is also taken when no application object
        // exists.
        if (wxTheApp) wxTheApp->SetTopWindow(wrapping);
    }
    return true;
}

// A child of the host's own window: GTK counts it inside the host's dialog, its modal grab included.
void wxVstEditor::openAsChildOf(wxWindow& host, int width, int height) {
    childPanel = new wxPanel(&host, wxID_ANY, wxPoint(0, 0), wxSize(width, height), wxBORDER_NONE);
    hostWxWindow = &host;
    // The destroy binding is removed in discardChildPanel, before hostWxWindow is cleared.
    host.Bind(wxEVT_DESTROY, &wxVstEditor::onHostWindowDestroyed, this);
}

bool wxVstEditor::openAsReparentedFrame(uint64_t hostWindow, int width, int height) {
    wrapping =
        new wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    // The client area, not the outer size, is set to the engine's editor size, so the panel gets
    // exactly width by height.
    wrapping->SetClientSize(width, height);
    wrappingXWindow = tmn::reparentIntoHost(*wrapping, hostWindow);
    // Zero means the reparent was refused. discardFrame then deletes the frame, and reparentToRoot
    // only removes its filter, because wrappingXWindow is still 0.
    if (wrappingXWindow == 0) {
        pbLog(tmn::LogLevel::Error, "The editor's frame cannot be put into the host's window: no editor");
        discardFrame();
        return false;
    }
    // The frame is shown only after the reparent, then moved to the host window's origin.
    wrapping->Show();
    wrapping->Move(0, 0);
    return true;
}

void wxVstEditor::logHostIdentity() {
    TmnHostIdentity host{};
    effect.hostIdentity(effect.context, &host);
    // The host fills these buffers, so the last byte is forced to a terminator before the %s
    // formats read them.
    host.vendor[TMN_GUI_HOST_TEXT_BYTES - 1] = '\0';
    host.product[TMN_GUI_HOST_TEXT_BYTES - 1] = '\0';
    pbLog(tmn::LogLevel::Status, "VST host Vendor: \"%s\"", host.vendor);
    pbLog(tmn::LogLevel::Status, "VST host Product: \"%s\"", host.product);
    pbLog(tmn::LogLevel::Status, "VST host Product version: %d", host.vendorVersion);
    pbLog(tmn::LogLevel::Status, "VST host version, %d", host.vstVersion);
}

void wxVstEditor::close() {
    if (!onGuiThread("wxVstEditor::close")) return;
    try {
        closeOnGuiThread();
        return;
    } catch (const std::exception& error) {
        logFailure("wxVstEditor::close", error.what());
    } catch (...) {
        logFailure("wxVstEditor::close", "unknown exception");
    }
    discardWindows();
}

void wxVstEditor::closeOnGuiThread() {
    TRACE_SCOPE("wxVstEditor::close");
    // OnDestroyGUI runs only when a window exists. After the host's window has already taken the
    // child panel down, close only reaches discardWindows, where both discards return at once.
    if (wrappingWindow()) engine->OnDestroyGUI();
    discardWindows();
}

// The host's window goes before the host closes the editor (the host deletes its dialog first): the main panel and
// the child panel go now, while their parent still exists, and the later close finds nothing to do.
void wxVstEditor::onHostWindowDestroyed(wxWindowDestroyEvent& event) {
    // Skip lets every other handler bound to the host window still see its destroy event.
    event.Skip();
    // Only the destruction of the host window itself counts, and only while the child panel still
    // exists, so the teardown runs once.
    if (event.GetEventObject() != hostWxWindow || !childPanel) return;
    try {
        TRACE_SCOPE("wxVstEditor::hostWindowDestroyed");
        engine->OnDestroyGUI();
    } catch (const std::exception& error) {
        logFailure("wxVstEditor's teardown", error.what());
    } catch (...) {
        logFailure("wxVstEditor's teardown", "unknown exception");
    }
    // Runs even when OnDestroyGUI threw, so the panel is deleted while its parent still exists.
    discardChildPanel();
}

void wxVstEditor::discardWindows() noexcept {
    discardChildPanel();
    discardFrame();
}

void wxVstEditor::discardChildPanel() noexcept {
    if (!childPanel) return;
    wxWindow* dying = childPanel;
    // The member is cleared before the panel is deleted, so any call reached during the delete
    // sees no editor window.
    childPanel = nullptr;
    tmn::ModalGuard::instance().removeEditorRoot(dying);
    hostWxWindow->Unbind(wxEVT_DESTROY, &wxVstEditor::onHostWindowDestroyed, this);
    hostWxWindow = nullptr;
    delete dying;
}

// The frame leaves the host's window before it dies and is deleted at once, never through wx's deferred deletion.
void wxVstEditor::discardFrame() noexcept {
    if (!wrapping) return;
    wxFrame* dying = wrapping;
    wrapping = nullptr;
    tmn::ModalGuard::instance().removeEditorRoot(dying);
    // The trap spans hide, reparent, delete and the final sync, which all may name X windows the
    // host already destroyed. The sync runs before the trap's destructor pops it, so those
    // requests' errors arrive inside it.
    tmn::ScopedXErrorTrap trap;
    dying->Hide();
    tmn::reparentToRoot(*dying, wrappingXWindow);
    wrappingXWindow = 0;
    // The application's top window is cleared so it never points at the deleted frame.
    if (wxTheApp && wxTheApp->GetTopWindow() == dying) wxTheApp->SetTopWindow(nullptr);
    delete dying;
    gdk_display_sync(gdk_display_get_default());
}

void wxVstEditor::idle() {
    if (!onGuiThread("wxVstEditor::idle")) return;
    try {
        // A host may destroy its window before it closes the editor: drawing already queued for the frame then
        // names a window that is gone, which must not end the host.
        const tmn::ScopedXErrorTrap trap;
        // The engine's main-thread service runs only when pumpEditorEvents answers true.
        if (tmn::pumpEditorEvents(kIdleBudget)) effect.serveMainThread(effect.context);
    } catch (const std::exception& error) {
        logFailure("wxVstEditor::idle", error.what());
    } catch (...) {
        logFailure("wxVstEditor::idle", "unknown exception");
    }
}
