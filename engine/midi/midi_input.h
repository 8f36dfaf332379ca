#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/chain/mappable_parameter.h"
#include "engine/midi/midi_fifo.h"
#include "engine/midi/midi_map_entry.h"

class MidiLearnTarget;
class qwxModuleCore;

namespace tmn {

class ChainEditor;

// What MIDI input asks of the engine that owns it.
class MidiInputHost {
public:
    // The owning engine's lock (qwxGenericNative::engineLock). Any thread.
    virtual std::recursive_mutex& engineLock() const noexcept = 0;
    // The caller runs on the GUI thread; a GUI-thread service is requested. Any thread.
    virtual bool onGuiThread() const = 0;
    virtual void requestGuiService() = 0;
    // The audio is skipped while above 0. Any thread, no lock.
    virtual int skipCount() const noexcept = 0;
    // The engine's MIDI entry (OnMidi), which may be overridden. Under engineLock.
    virtual bool dispatchToEngine(int status, int data1, int data2) = 0;
    // A program change: loaded now (GUI thread) or requested for the GUI thread (any other thread).
    virtual void loadRequestedProgram(int id) = 0;
    // A program change is about to load under engineLock: the bank file is read again first, with the lock free, when
    // it changed. GUI thread.
    virtual void readBankBeforeProgramLoad() = 0;
    virtual void requestProgramChange(int id) noexcept = 0;
    // The parameter table and the engine's own parameters. Under engineLock.
    virtual bool mappable(int module, int id) const = 0;
    virtual const mappableParameter& parameterRow(int id) const noexcept = 0;
    virtual void setEngineParameter(int id, float value) = 0;
    // Panels show a mapped change again: a module's panel, or the chain header for the engine's own levels.
    virtual void reflectModulePanel(qwxModuleCore& module, bool isSwitch) = 0;
    virtual void reflectChainHeader() noexcept = 0;

protected:
    ~MidiInputHost() = default;
};

// MIDI input with the MIDI map: the FIFO of messages that arrive while the audio is skipped, the dispatch to the
// modules, program changes and mapped parameters, the map itself (one entry per assignable module and parameter id,
// renumbered as the chain changes) and the learn target (the MIDI map dialog while it exists).
//
// Threads: processMessage runs on any thread; off the GUI thread while the audio is skipped it only pushes to the
// lock-free FIFO. Everything else takes engineLock (GUI thread, or the thread that delivers MIDI); the map and the
// learn target are read and written only under it.
class MidiInput {
public:
    MidiInput(MidiInputHost& host, const ChainEditor& chain) : host(host), chain(chain) {}
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // The hosts' MIDI entry, as the engine's processMidiMessage. Any thread.
    bool processMessage(int status, int data1, int data2);
    // The engine's default MIDI handling (OnMidi): modules first, then program changes and the map. Under engineLock.
    bool dispatchToChain(int status, int data1, int data2);
    // Dispatches the queued messages once the audio runs again. GUI thread.
    void replayQueuedWhenRunning();
    std::size_t droppedCount() const noexcept { return fifo.droppedCount(); }
    // Whether messages wait in the FIFO. Any thread.
    bool hasQueuedMessages() const noexcept { return !fifo.empty(); }
    // The MIDI map dialog while it is shown, null otherwise. Takes engineLock.
    void setLearnTarget(MidiLearnTarget* target);

    // The map, as the engine's operations of the same names. GUI thread; each takes engineLock.
    void setMidiMapping(int module, int id, int status, int data1);
    void addDefaultMappings(int module);
    void verifyParamMap();
    void clearParamMap(int module);
    void shiftMappingsForInsert(int position);
    void moveMappings(int from, int to);
    int getMidiMapSize() const;
    void getMidiMapping(int entry, int& status, int& data1) const;
    int getMappingModule(int entry) const;
    std::string getMappingParameterName(int entry) const;
    std::string getMappingModuleName(int entry) const;
    std::vector<midiMapEntry> copyMidiMap() const;
    // The map as the preset chunk stores it, and its replacement by a chunk's entries. Under engineLock.
    const std::vector<midiMapEntry>& entries() const noexcept { return midiMap; }
    void replaceEntries(std::vector<midiMapEntry> stored) { midiMap = std::move(stored); }

private:
    // The owning engine's lock, which guards this part's state.
    std::recursive_mutex& engineLock() const noexcept { return host.engineLock(); }
    void replayQueuedMidi();
    bool dispatchMidi(int status, int data1, int data2);
    void applyMidiMap(int type, int data1, int data2);
    int moduleCount() const;

    MidiInputHost& host;                     // the owning engine: threads, program changes, parameters, panels
    const ChainEditor& chain;                // the chain the map's module positions point into
    std::vector<midiMapEntry> midiMap;       // controller assignments, in insertion order; under engineLock
    MidiLearnTarget* learnTarget = nullptr;  // the MIDI map dialog while it exists; under engineLock
    MidiFifo fifo;                           // messages waiting while the audio is skipped
};

}  // namespace tmn
