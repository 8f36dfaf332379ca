#pragma once

#include <wx/app.h>

// The plug-in's wxWidgets application: no members, no events of its own; the host's event loop drives its windows.
class MyDllApp : public wxApp {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return 0; }
};

// The one application object, set when it is created and never cleared while it lives.
extern MyDllApp* theDllApp;

// The application-creation hook that wxEntryStart calls.
wxAppConsole* createPluginApp();

// Starts wxWidgets with the shared object's path as argv[0]; false when it cannot (no display). Host's main thread.
bool startPluginWx(const char* libraryPath);

namespace tmn {

// Starts wxWidgets on the first call in the process, unless the process already runs it. Without a display the
// failure is logged once and the plug-in works without an editor. Never cleaned up: the library stays loaded.
void startPluginWxOnce();

}  // namespace tmn
