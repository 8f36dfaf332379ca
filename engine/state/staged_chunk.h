#pragma once

#include <vector>

#include "engine/midi/midi_map_entry.h"

class qwxModuleCore;

namespace tmn {

// A message box of a chunk read, shown once the new chain is in place, in reading order.
struct ChunkReadNotice {
    enum class Kind { formatChanged, recordPastEnd, newerBlock };
    Kind kind = Kind::formatChanged;  // what the box says
    int moduleNumber = 0;             // the record's module number, counted from 1 (record kinds only)
};

// What a preset chunk holds, read with the engine lock free: the levels, the MIDI map entries and the new modules,
// each given its stored block and prepared while no chain holds it. The engine swaps the modules into its chain under
// the lock and hands the modules it replaced back to `modules`. Whatever `modules` holds when the staged chunk goes
// (the replaced chain, or the new modules of a read that was not placed) is unprepared and deleted then, out of every
// chain, without taking the lock. Used by the one thread that reads the chunk.
class StagedChunk {
public:
    StagedChunk() = default;
    ~StagedChunk();
    StagedChunk(const StagedChunk&) = delete;
    StagedChunk& operator=(const StagedChunk&) = delete;

    bool headerRead = false;               // code, version and size matched: levels, entries and modules apply
    float inputLevel = 0.0f;               // stored input level, dB, limited to the level range
    float outputLevel = 0.0f;              // stored output level, dB, limited to the level range
    std::vector<midiMapEntry> mapEntries;  // the stored MIDI map entries
    std::vector<qwxModuleCore*> modules;   // owned; chain order
    std::vector<ChunkReadNotice> notices;  // boxes to show, in reading order
    unsigned status = 0;                   // tmn::ChunkRead flags of the read
};

}  // namespace tmn
