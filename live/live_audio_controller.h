#pragma once

#include <memory>

#include "live/core/live_controllers.h"

class qwxGenericNative;
class qwxPref;

namespace tmn {

// The live host's audio on the installed PortAudio, with the start-up splash and the Audiodevices dialog (parented
// to the application's top window). GUI thread.
std::unique_ptr<AudioController> makePortAudioController(qwxGenericNative& engine, qwxPref& preferences);

}  // namespace tmn
