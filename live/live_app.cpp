// TormalinII_Live: the stand-alone live host. The application object owns the session (engine, preferences, main
// window); the frame is shown by its splash.

#include "live/live_application.h"
#include "live/live_midi_controller.h"

class MyApp : public LiveApplication {
protected:
    LiveSession::MidiControllerFactory midiControllerFactory() override { return tmn::makePortMidiController; }
};

wxIMPLEMENT_APP(MyApp);
