#include "plugin/wx/wx_startup.h"

#include <gdk/gdk.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "gui/controls/message_box.h"
#include "gui/start_gui_layer.h"
#include "platform/program_file.h"
#include "plugin/placeholder_editor.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/plugin_hooks.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/display_probe.h"
#include "plugin/wx/gtk2_probe.h"
#include "plugin/wx/plugin_wx_bridge.h"
#include "plugin/wx/wx_vst_editor.h"

MyDllApp* theDllApp = nullptr;

wxAppConsole* createPluginApp() {
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    theDllApp = new MyDllApp;
    return theDllApp;
}

// The argument vector belongs to wxWidgets for the life of the process.
bool startPluginWx(const char* libraryPath) {
    static int argumentCount = 1;
    static char* arguments[2] = {strdup(libraryPath), nullptr};
    gdk_set_allowed_backends("x11");
    wxApp::SetInitializerFunction(createPluginApp);
    if (!wxEntryStart(argumentCount, arguments)) {
        theDllApp = nullptr;
        return false;
    }
    return wxTheApp->CallOnInit();
}

namespace tmn {
namespace {

bool throwOnceRequested = false;  // the editor test hook is armed; GUI thread

// An effect built off the GUI thread keeps the headless bridge: wx windows and timers live on that thread only.
std::unique_ptr<EngineGuiBridge> makeWxBridge() {
    if (!wxIsMainThread()) return std::make_unique<PluginGuiBridge>();
    return std::make_unique<PluginWxGuiBridge>();
}

AEffEditor* makeWxEditor(qwxVSTWrapper& effect) {
    auto* bridge = dynamic_cast<WxGuiBridge*>(&effect.getEngine()->getGuiBridge());
    if (!bridge) return new PlaceholderEditor(&effect, effect.getEngine());
    bridge->serveEngine(effect.getEngine());
    return new wxVstEditor(&effect);
}

void addImageHandlersWhereMissing() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
}

// The GUI layer's set-up once wxWidgets runs, on its thread.
void setUpGuiLayer() {
    if (!wxIsMainThread()) {
        pbLog(LogLevel::Warning, "wxWidgets runs on another thread: the plug-in runs without an editor");
        return;
    }
    if (theDllApp) wxTheApp->SetExitOnFrameDelete(false);
    addImageHandlersWhereMissing();
    startGuiLayer();
    installWxMessagePresenter();
    if (std::getenv("TMN_PLUGIN_EDITOR_THROW_ONCE")) armEditorThrowOnce();
    setPluginBridgeMaker(makeWxBridge);
    setPluginEditorMaker(makeWxEditor);
}

}  // namespace

void startPluginWxOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (wxTheApp) {
            pbLog(LogLevel::Status, "wxWidgets already runs in this process");
            setUpGuiLayer();
            return;
        }
        if (processHoldsGtk2()) {
            pbLog(LogLevel::Warning, "The host holds GTK 2: the plug-in runs without an editor");
            return;
        }
        const DisplayProbe display;
        if (!display.answered()) {
            pbLog(LogLevel::Warning, "No display: the plug-in runs without an editor");
            return;
        }
        const std::string path = fileHoldingAddress(reinterpret_cast<const void*>(&startPluginWx));
        if (!startPluginWx(path.c_str())) {
            pbLog(LogLevel::Warning, "wxWidgets cannot start (no display?): the plug-in runs without an editor");
            return;
        }
        setUpGuiLayer();
    });
}

void armEditorThrowOnce() { throwOnceRequested = true; }

void throwIfEditorTestAsks() {
    if (!throwOnceRequested) return;
    throwOnceRequested = false;
    throw std::runtime_error("editor test hook");
}

}  // namespace tmn
