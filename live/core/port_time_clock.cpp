/*
 * Forwards PortTime's clock as PortMidi's input time function.
 */
#include "live/core/port_time_clock.h"

#include "live/core/port_time.h"

namespace tmn {

PmTimestamp portTimeMilliseconds(void*) { return Pt_Time(); }

}  // namespace tmn
