// MIDI input: modules first, then program changes and the MIDI map; the MIDI map dialog as the learn target.
#include "engine/midi/midi_input.h"

#include "engine/bridge/gui_bridge.h"
#include "engine/chain/chain_editor.h"
#include "engine/module/module_core.h"
#include "platform/locks.h"

namespace tmn {

namespace {

constexpr int kNoteOn = 144;
constexpr int kProgramChange = 192;
// With data2 at 127 the factor is about 1.0, so the full data range spans minimum to maximum.
constexpr float kDataStep = 0.0078740157f;  // the float nearest 1/127

}  // namespace

bool MidiInput::processMessage(int status, int data1, int data2) {
    // Off the GUI thread while the audio is skipped, the message is only queued. A full queue
    // drops it and returns false.
    if (!host.onGuiThread() && host.skipCount() > 0) {
        if (!fifo.push({status, data1, data2})) return false;
        host.requestGuiService();
        return true;
    }
    // The bank is reread before engineLock is taken, because that read needs the lock free.
    if (host.onGuiThread() && (status & ~0xF) == kProgramChange) host.readBankBeforeProgramLoad();
    LockGuard lock(engineLock());
    // Messages queued earlier go out first, so dispatch keeps arrival order.
    replayQueuedMidi();
    return dispatchMidi(status, data1, data2);
}

// Under engineLock: the queued messages in arrival order.
void MidiInput::replayQueuedMidi() {
    MidiMessage message;
    while (fifo.pop(message)) dispatchMidi(message.status, message.data1, message.data2);
}

// The unlocked check skips taking the lock in the common case of nothing queued.
void MidiInput::replayQueuedWhenRunning() {
    if (host.skipCount() == 0 && !fifo.empty()) {
        LockGuard lock(engineLock());
        replayQueuedMidi();
    }
}

void MidiInput::setLearnTarget(MidiLearnTarget* target) {
    LockGuard lock(engineLock());
    learnTarget = target;
}

bool MidiInput::dispatchMidi(int status, int data1, int data2) {
    // While a learn target exists, it takes every message and nothing reaches the engine. It gets
    // the type without channel bits, and the result is false when it is not waiting.
    if (learnTarget) {
        if (!learnTarget->isWaiting()) return false;
        return learnTarget->postMidiEvent(status & ~0xF, data1);
    }
    return host.dispatchToEngine(status, data1, data2);
}

bool MidiInput::dispatchToChain(int status, int data1, int data2) {
    LockGuard lock(engineLock());
    for (qwxModuleCore* module : chain.modules()) module->OnMidi(status, data1, data2);
    const int type = status & ~0xF;
    // A note-on with velocity 0 stops here after the modules have seen it, so it never triggers
    // the map.
    if (type == kNoteOn && data2 == 0) return true;
    if (type == kProgramChange) {
        // Only the GUI thread loads a program; other threads leave a request and ask for GUI
        // service.
        if (host.onGuiThread()) {
            host.loadRequestedProgram(data1);
        } else {
            host.requestProgramChange(data1);
            host.requestGuiService();
        }
        return true;
    }
    applyMidiMap(type, data1, data2);
    return true;
}

void MidiInput::applyMidiMap(int type, int data1, int data2) {
    const std::vector<qwxModuleCore*>& modules = chain.modules();
    const int count = static_cast<int>(modules.size());
    // Every matching entry fires, so one controller can drive several parameters. An entry data1
    // of -1 matches any first data byte.
    for (std::size_t index = 0; index < midiMap.size(); ++index) {
        const midiMapEntry entry = midiMap[index];
        if (entry.status != type || (entry.data1 != -1 && entry.data1 != data1)) continue;
        // A negative module passes this check and addresses the engine's own parameters.
        if (entry.module >= count || entry.parameterId < 0 || entry.parameterId >= kParameterTableSize) continue;
        const mappableParameter& row = host.parameterRow(entry.parameterId);
        qwxModuleCore* module = entry.module >= 0 ? modules[static_cast<std::size_t>(entry.module)] : nullptr;
        if (row.kind == kParameterContinuous) {
            // For example, a minimum of 0, a maximum of 10 and data2 of 64 give 64 × 0.00787 × 10
            // ≈ 5.04.
            const float value = row.minimum + (static_cast<float>(data2) * kDataStep) * (row.maximum - row.minimum);
            if (module)
                module->setParameter(entry.parameterId, value);
            else
                host.setEngineParameter(entry.parameterId, value);
        } else if (row.kind == kParameterSwitch && module) {
            // Each message flips the switch whatever data2 holds, and a failed read counts as off,
            // so it turns on. A switch entry with no module changes nothing, but the header is
            // still reflected.
            bool on = false;
            if (!module->getSwitchParameter(entry.parameterId, &on)) on = false;
            module->setSwitchParameter(entry.parameterId, !on);
        }
        if (module)
            host.reflectModulePanel(*module, row.kind == kParameterSwitch);
        else
            host.reflectChainHeader();
    }
}

}  // namespace tmn
