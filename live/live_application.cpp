/*
 * Connects the application's start, exit and termination signals to the session and the close
 * request.
 */
#include "live/live_application.h"

#include <csignal>

#include "gui/log/logged_toolkit_assertions.h"
#include "live/live_audio_controller.h"
#include "live/main_frame.h"

bool LiveApplication::OnInit() {
    tmn::logToolkitAssertions();
    const LiveSession::MidiControllerFactory makeMidi = midiControllerFactory();
    if (!makeMidi) return false;
    // Registering the hook before the session starts lets it see every modal dialog opened from
    // then on.
    closeRequest.Register();
    SetTopWindow(session.start(tmn::makePortAudioController, makeMidi));
    SetSignalHandler(SIGTERM, closeMainFrame);
    SetSignalHandler(SIGINT, closeMainFrame);
    return true;
}

int LiveApplication::OnExit() {
    session.finish();
    return wxApp::OnExit();
}

void LiveApplication::closeMainFrame(int) {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow());
    // A signal that arrives while the frame is already being deleted is ignored; otherwise the
    // close request decides whether to close now or after open dialogs end.
    if (frame && !frame->IsBeingDeleted()) static_cast<LiveApplication*>(wxTheApp)->closeRequest.request(*frame);
}
