#include "plugin/wx/wx_startup.h"

#include <gdk/gdk.h>
#include <wx/init.h>

#include <cstring>
#include <mutex>
#include <string>

#include "engine/log/trace_log.h"
#include "platform/program_file.h"
#include "plugin/wx/display_probe.h"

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

void startPluginWxOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (wxTheApp) {
            pbLog(LogLevel::Status, "wxWidgets already runs in this process");
            return;
        }
        const DisplayProbe display;
        if (!display.answered()) {
            pbLog(LogLevel::Warning, "No display: the plug-in runs without an editor");
            return;
        }
        const std::string path = fileHoldingAddress(reinterpret_cast<const void*>(&startPluginWx));
        if (!startPluginWx(path.c_str()))
            pbLog(LogLevel::Warning, "wxWidgets cannot start (no display?): the plug-in runs without an editor");
    });
}

}  // namespace tmn
