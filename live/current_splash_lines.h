#pragma once

#include <string>

#include "live/core/audio_devices_seams.h"

namespace tmn {

// The start-up splash as the audio and MIDI start-up see it: the current splash while there is one. Added lines pass
// through the translation lookup. GUI thread.
class CurrentSplashLines : public SplashLineSink {
public:
    bool isOpen() override;
    void addLine(const std::string& text) override;
    void replaceLastLine(const std::string& text) override;
    void pause(int milliseconds) override;
};

}  // namespace tmn
