/*
 * Starts wxWidgets for the plug-in at most once per process, or adopts a wx application the host
 * already runs, and then sets up the GUI layer on wx's main thread. startPluginGuiOnce caches the
 * result of startGui. startGui first looks for an existing wxTheApp, then for GTK 2 in the
 * process, then for a display, and only then calls startPluginWx. startPluginWx has wxEntryStart
 * build the application through createPluginApp, which records theDllApp. setUpGuiLayer uses
 * theDllApp to tell the plug-in's own application from the host's. A one-shot flag, read on the
 * GUI thread, lets a test make the next editor open throw.
 */
#include "plugin/wx/wx_startup.h"

#include <gdk/gdk.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/log/trace_log.h"
#include "gui/controls/message_box.h"
#include "gui/controls/modal_guard.h"
#include "gui/log/logged_toolkit_assertions.h"
#include "gui/log/logged_toolkit_messages.h"
#include "gui/start_gui_layer.h"
#include "plugin/gtk2_probe.h"
#include "plugin/wx/display_probe.h"

MyDllApp* theDllApp = nullptr;

wxAppConsole* createPluginApp() {
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    theDllApp = new MyDllApp;
    return theDllApp;
}

// The argument vector belongs to wxWidgets for the life of the process.
bool startPluginWx(const char* programPath) {
    static int argumentCount = 1;
    // Both the count and the vector are static because wxEntryStart takes them by reference and
    // keeps using them after the call. The strdup copy is never freed, so argv[0] outlives the
    // caller's string.
    static char* arguments[2] = {strdup(programPath), nullptr};
    // GDK is limited to X11 because the editor embeds its windows with X11 reparenting and X
    // window ids.
    gdk_set_allowed_backends("x11");
    wxApp::SetInitializerFunction(createPluginApp);
    // If wxEntryStart fails, theDllApp is cleared so no later code treats a half-started
    // application as the plug-in's own.
    if (!wxEntryStart(argumentCount, arguments)) {
        theDllApp = nullptr;
        return false;
    }
    // CallOnInit runs MyDllApp::OnInit, which always answers true. The result therefore depends
    // only on whether wxEntryStart succeeded.
    return wxTheApp->CallOnInit();
}

namespace tmn {
namespace {

bool throwOnceRequested = false;  // the editor test hook is armed; GUI thread

void addImageHandlersWhereMissing() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
}

// The GUI layer's set-up once wxWidgets runs, on its thread; false when wxWidgets runs on another thread.
bool setUpGuiLayer() {
    if (!wxIsMainThread()) {
        pbLog(LogLevel::Warning, "wxWidgets runs on another thread: the plug-in runs without an editor");
        return false;
    }
    // A set theDllApp means the plug-in created the running application. Otherwise the application
    // is the host's, and its loop and settings stay untouched.
    if (theDllApp) {
        // Without this call, wx would end its main loop when the editor frame, its only top
        // window, is deleted.
        wxTheApp->SetExitOnFrameDelete(false);
        logToolkitAssertions();
        logToolkitMessages();
    } else {
        // The host's own dialogs (one may hold the editor) hold no loads of ours.
        ModalGuard::instance().countOnlyOwnDialogs();
    }
    addImageHandlersWhereMissing();
    startGuiLayer();
    installWxMessagePresenter();
    if (std::getenv("TMN_PLUGIN_EDITOR_THROW_ONCE")) armEditorThrowOnce();
    return true;
}

bool startGui(const char* pluginPath) {
    if (wxTheApp) {
        pbLog(LogLevel::Status, "wxWidgets already runs in this process");
        return setUpGuiLayer();
    }
    if (processHoldsGtk2()) {
        pbLog(LogLevel::Warning, "The host holds GTK 2: the plug-in runs without an editor");
        return false;
    }
    const DisplayProbe display;
    if (!display.answered()) {
        pbLog(LogLevel::Warning, "No display: the plug-in runs without an editor");
        return false;
    }
    if (!startPluginWx(pluginPath)) {
        pbLog(LogLevel::Warning, "wxWidgets cannot start (no display?): the plug-in runs without an editor");
        return false;
    }
    return setUpGuiLayer();
}

}  // namespace

bool startPluginGuiOnce(const char* pluginPath) {
    // A function-local static is initialised once, thread-safely, on the first call. Later calls
    // return that first answer even when they pass a different path or the first attempt failed.
    static const bool running = startGui(pluginPath);
    return running;
}

void armEditorThrowOnce() { throwOnceRequested = true; }

void throwIfEditorTestAsks() {
    if (!throwOnceRequested) return;
    // The flag is cleared before the throw, so a single arming makes exactly one open fail.
    throwOnceRequested = false;
    throw std::runtime_error("editor test hook");
}

}  // namespace tmn
