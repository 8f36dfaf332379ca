#pragma once

#include <portmidi.h>

namespace tmn {

// PortTime's clock in milliseconds with the signature PortMidi expects of an input's time function; the time
// information is not used. Called by PortMidi on the thread that reads or polls the input.
PmTimestamp portTimeMilliseconds(void* timeInfo);

}  // namespace tmn
