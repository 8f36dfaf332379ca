#pragma once

#include <string>

// What the live host's audio controller asks of the display: the audio device dialog and the start-up splash.
// GUI thread.

namespace tmn {

// The choices the audio device dialog edits in place.
struct AudioDeviceChoice {
    int audioTech = 0;       // PortAudio host-API type id
    int sampleRate = 44100;  // Hz
    std::string deviceNote;  // intro text; empty but after a changed device set
    int deviceIn = -1;       // input device value
    int deviceOut = -1;      // output device value
};

// Shows the audio device dialog modally. Every pick is written into the choice at once, whatever way the dialog ends.
class AudioDevicesDialogRunner {
public:
    virtual ~AudioDevicesDialogRunner() = default;
    virtual void run(AudioDeviceChoice& choice) = 0;
};

// The start-up splash while it is open.
class SplashLineSink {
public:
    virtual ~SplashLineSink() = default;
    virtual bool isOpen() = 0;
    virtual void addLine(const std::string& text) = 0;
    virtual void replaceLastLine(const std::string& text) = 0;
    // Lets the splash show its lines for a moment.
    virtual void pause(int milliseconds) = 0;
};

}  // namespace tmn
