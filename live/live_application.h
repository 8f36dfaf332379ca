#pragma once

#include <wx/app.h>

#include "live/frame_close_request.h"
#include "live/live_session.h"

// The live host's application object: it owns the session, starts it with the PortAudio controller and the MIDI
// controller its program chooses, and finishes it at exit. A desktop logout or a kill ends the program through the
// same path as File > Exit, so nothing is lost. Every entry runs on the GUI thread.
class LiveApplication : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

protected:
    // Called once by OnInit, before the session starts; an empty factory ends the start-up (OnInit answers false).
    virtual LiveSession::MidiControllerFactory midiControllerFactory() = 0;

private:
    // Called by the main loop after the signal arrived. The top window is the main frame until it is destroyed.
    static void closeMainFrame(int signal);

    FrameCloseRequest closeRequest;  // closes the main frame without pulling it from under a modal dialog
    LiveSession session;             // its destructor saves the preferences, after OnExit
};
