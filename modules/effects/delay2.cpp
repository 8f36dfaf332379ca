/*
 * Builds delay with a two-line layout and reports two taps.
 */
#include "modules/effects/delay2.h"

delay2::delay2(tmn::ModuleHost* host) : delay(host, "delay2", layoutWithLines(kLines)) {}

int delay2::tapCount() const noexcept { return kLines; }
