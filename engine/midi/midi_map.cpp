// The MIDI map: one entry per assignable (module, parameter id), renumbered as the chain changes.
#include <algorithm>
#include <bitset>

#include "engine/chain/chain_editor.h"
#include "engine/log/trace_log.h"
#include "engine/midi/midi_input.h"
#include "engine/module/module_core.h"
#include "platform/locks.h"

namespace tmn {

namespace {

// Ids the map makes entries for.
constexpr int kDefaultMappedIds = 256;

}  // namespace

// An existing pair is updated in place, so this path keeps at most one entry per module and id.
void MidiInput::setMidiMapping(int module, int id, int status, int data1) {
    LockGuard lock(engineLock());
    for (midiMapEntry& entry : midiMap) {
        if (entry.module == module && entry.parameterId == id) {
            entry.status = status;
            entry.data1 = data1;
            pbLog(LogLevel::Verbose, "Updating mappable parameter. Module %d, Param %d.", module, id);
            return;
        }
    }
    midiMap.push_back({module, id, status, data1});
    pbLog(LogLevel::Verbose, "Making parameter mappable. Module %d, Param %d.", module, id);
}

// A module of -1 covers every chain position. Because setMidiMapping overwrites, a pair already in
// the map is reset to unassigned. The nested lock in setMidiMapping relies on engineLock being
// recursive.
void MidiInput::addDefaultMappings(int module) {
    LockGuard lock(engineLock());
    const int count = moduleCount();
    for (int position = 0; position < count; ++position) {
        if (module != -1 && position != module) continue;
        for (int id = 0; id < kDefaultMappedIds; ++id)
            if (host.mappable(position, id)) setMidiMapping(position, id, -1, -1);
    }
}

void MidiInput::verifyParamMap() {
    TRACE_SCOPE("qwxGenericNative::verifyParamMap");
    LockGuard lock(engineLock());
    // Entries that are no longer mappable only get a warning and stay in the map. Entries with a
    // negative module or an id of 256 or above are not marked.
    const int count = moduleCount();
    std::vector<std::bitset<kDefaultMappedIds>> present(count);
    for (const midiMapEntry& entry : midiMap) {
        if (!host.mappable(entry.module, entry.parameterId))
            pbLog(LogLevel::Warning, "Mapping %d in module %d is no longer mappable. Old preset?", entry.parameterId,
                  entry.module);
        if (entry.module >= 0 && entry.module < count && entry.parameterId >= 0 &&
            entry.parameterId < kDefaultMappedIds)
            present[entry.module].set(entry.parameterId);
    }
    // Each mappable pair with no entry gets an unassigned one at the end of the list.
    for (int position = 0; position < count; ++position)
        for (int id = 0; id < kDefaultMappedIds; ++id)
            if (!present[position].test(id) && host.mappable(position, id)) midiMap.push_back({position, id, -1, -1});
}

// Any negative module (the engine's -1) empties the map; a position drops that module's entries and closes the gap.
void MidiInput::clearParamMap(int module) {
    TRACE_SCOPE("qwxGenericNative::clearParamMap");
    LockGuard lock(engineLock());
    if (module < 0) {
        midiMap.clear();
        return;
    }
    // Dropping position 2 from entries at 0, 2 and 3 leaves 0 and 2, because the old 3 moves down.
    // Negative modules never exceed module, so they stay unchanged.
    std::erase_if(midiMap, [module](const midiMapEntry& entry) { return entry.module == module; });
    for (midiMapEntry& entry : midiMap)
        if (entry.module > module) --entry.module;
}

// Entries at the insert position and after move up by one before defaults are added.
// addDefaultMappings only reaches positions below the chain's current count, so the chain must
// already hold the new module.
void MidiInput::shiftMappingsForInsert(int position) {
    LockGuard lock(engineLock());
    for (midiMapEntry& entry : midiMap)
        if (entry.module >= position) ++entry.module;
    addDefaultMappings(position);
}

// The moving entries are remembered by their place in the list, never by a module value, so an engine entry stored
// with any negative module stays the engine's.
void MidiInput::moveMappings(int from, int to) {
    LockGuard lock(engineLock());
    // Negative positions are ignored, so engine entries are never moved.
    if (from < 0 || to < 0) return;
    std::vector<bool> moving(midiMap.size());
    for (std::size_t i = 0; i < midiMap.size(); ++i) moving[i] = midiMap[i].module == from;
    // Moving 3 to 1 turns 3 into 1, 1 into 2 and 2 into 3. Moving 1 to 3 turns 1 into 3, 2 into 1
    // and 3 into 2. Other positions stay.
    for (std::size_t i = 0; i < midiMap.size(); ++i) {
        int& module = midiMap[i].module;
        if (moving[i])
            module = to;
        else if (from >= to && module >= to && module < from)
            ++module;
        else if (from < to && module > from && module <= to)
            --module;
    }
}

int MidiInput::getMidiMapSize() const {
    LockGuard lock(engineLock());
    return static_cast<int>(midiMap.size());
}

void MidiInput::getMidiMapping(int entry, int& status, int& data1) const {
    LockGuard lock(engineLock());
    // Out of range, both outputs report -1, the same as unassigned.
    const bool valid = entry >= 0 && entry < static_cast<int>(midiMap.size());
    status = valid ? midiMap[entry].status : -1;
    data1 = valid ? midiMap[entry].data1 : -1;
}

int MidiInput::getMappingModule(int entry) const {
    LockGuard lock(engineLock());
    return entry >= 0 && entry < static_cast<int>(midiMap.size()) ? midiMap[entry].module : -1;
}

std::string MidiInput::getMappingParameterName(int entry) const {
    LockGuard lock(engineLock());
    if (entry < 0 || entry >= static_cast<int>(midiMap.size())) return {};
    const char* name = host.parameterRow(midiMap[entry].parameterId).name;
    return name ? name : "";
}

std::string MidiInput::getMappingModuleName(int entry) const {
    LockGuard lock(engineLock());
    if (entry < 0 || entry >= static_cast<int>(midiMap.size())) return {};
    const int module = midiMap[entry].module;
    // Negative modules are the engine's, so they are named after the chain header instead of a
    // module.
    if (module < 0) return "Chain header";
    qwxModuleCore* core = chain.getModuleAt(module);
    return core ? core->OnGetName() : "";
}

std::vector<midiMapEntry> MidiInput::copyMidiMap() const {
    LockGuard lock(engineLock());
    // The copy is made under the lock, so the caller can read it without holding engineLock.
    return midiMap;
}

int MidiInput::moduleCount() const { return static_cast<int>(chain.modules().size()); }

}  // namespace tmn
