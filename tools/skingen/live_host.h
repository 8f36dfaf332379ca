#pragma once

#include "gui/pixels/bitmap.h"
#include "gui/skin/skin_types.h"

namespace tmn::skingen {

// The live host's tool-strip buttons, types 200 to 203: sound card, MIDI plug, book, globe.
qwxBitmap liveToolButton(const skin::ButtonKind& kind, bool on);

}  // namespace tmn::skingen
