#pragma once

#include <cstdint>

// One assignment of the MIDI map.
struct midiMapEntry {
    int32_t module = 0;       // chain position; any negative value addresses the engine (the chain header uses -2)
    int32_t parameterId = 0;  // row of the mappable parameter table
    int32_t status = -1;      // message type (status byte without channel bits) that fires it; -1 unassigned
    int32_t data1 = -1;       // first data byte that must match, or -1 for any
};
