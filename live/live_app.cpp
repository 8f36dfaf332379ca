// TormalinII_Live: the stand-alone live host. The application object owns the session (engine, preferences, main
// window); the frame is shown by its splash.

#include <csignal>

#include <wx/app.h>

#include "live/live_audio_controller.h"
#include "live/live_midi_controller.h"
#include "live/live_session.h"
#include "live/main_frame.h"

class MyApp : public wxApp {
public:
    bool OnInit() override {
        SetTopWindow(session.start(tmn::makePortAudioController, tmn::makePortMidiController));
        // A desktop logout or a kill ends the program through the same path as File > Exit, so nothing is lost.
        SetSignalHandler(SIGTERM, closeMainFrame);
        SetSignalHandler(SIGINT, closeMainFrame);
        return true;
    }

    int OnExit() override {
        session.finish();
        return wxApp::OnExit();
    }

private:
    // Called by the main loop after the signal arrived, on the GUI thread. The top window is the main frame until
    // it is destroyed.
    static void closeMainFrame(int) {
        if (wxWindow* frame = wxTheApp->GetTopWindow(); frame && !frame->IsBeingDeleted()) frame->Close(true);
    }

    LiveSession session;  // its destructor saves the preferences, after OnExit
};

wxIMPLEMENT_APP(MyApp);
