#include "modules/effects/delay2.h"

delay2::delay2(qwxGenericNative* engine) : delay(engine, "delay2", layoutWithLines(kLines)) {}

int delay2::tapCount() const noexcept { return kLines; }
