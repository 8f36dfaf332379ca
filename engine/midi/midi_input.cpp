// MIDI input: modules first, then program changes and the MIDI map; the MIDI map dialog as the learn target.
#include "engine/generic_native.h"
#include "engine/chain/mappable_parameter.h"
#include "engine/module/module_core.h"
#include "engine/log/trace_log.h"
#include "platform/locks.h"

namespace {

constexpr int kNoteOn = 144;
constexpr int kProgramChange = 192;
constexpr float kDataStep = 0.0078740157f;  // the float nearest 1/127

}  // namespace

bool qwxGenericNative::processMidiMessage(int status, int data1, int data2) {
    if (!guiBridge->isGuiThread() && getSkipCount() > 0) {
        if (!midiFifo.push({status, data1, data2})) return false;
        guiBridge->requestGuiService();
        return true;
    }
    LockGuard lock(engineLock());
    replayQueuedMidi();
    return dispatchMidi(status, data1, data2);
}

// Under engineLock: the queued messages in arrival order.
void qwxGenericNative::replayQueuedMidi() {
    tmn::MidiMessage message;
    while (midiFifo.pop(message)) dispatchMidi(message.status, message.data1, message.data2);
}

bool qwxGenericNative::dispatchMidi(int status, int data1, int data2) {
    if (learnTarget) {
        if (!learnTarget->isWaiting()) return false;
        return learnTarget->postMidiEvent(status & ~0xF, data1);
    }
    return OnMidi(status, data1, data2);
}

bool qwxGenericNative::OnMidi(int status, int data1, int data2) {
    LockGuard lock(engineLock());
    for (qwxModuleCore* module : chainEditor.modules()) module->OnMidi(status, data1, data2);
    const int type = status & ~0xF;
    if (type == kNoteOn && data2 == 0) return true;
    if (type == kProgramChange) {
        if (guiBridge->isGuiThread()) {
            loadProgram(data1);
        } else {
            programs.requestProgramChange(data1);
            guiBridge->requestGuiService();
        }
        return true;
    }
    applyMidiMap(type, data1, data2);
    return true;
}

void qwxGenericNative::applyMidiMap(int type, int data1, int data2) {
    const std::vector<qwxModuleCore*>& chain = chainEditor.modules();
    const int modules = static_cast<int>(chain.size());
    for (std::size_t index = 0; index < midiMap.size(); ++index) {
        const midiMapEntry entry = midiMap[index];
        if (entry.status != type || (entry.data1 != -1 && entry.data1 != data1)) continue;
        if (entry.module >= modules || entry.parameterId < 0 || entry.parameterId >= tmn::kParameterTableSize) continue;
        const mappableParameter& row = getParameterRow(entry.parameterId);
        qwxModuleCore* module = entry.module >= 0 ? chain[static_cast<std::size_t>(entry.module)] : nullptr;
        if (row.kind == tmn::kParameterContinuous) {
            const float value = row.minimum + (static_cast<float>(data2) * kDataStep) * (row.maximum - row.minimum);
            if (module)
                module->setParameter(entry.parameterId, value);
            else
                setParameter(entry.parameterId, value);
        } else if (row.kind == tmn::kParameterSwitch && module) {
            bool on = false;
            if (!module->getSwitchParameter(entry.parameterId, &on)) on = false;
            module->setSwitchParameter(entry.parameterId, !on);
        }
        if (module) {
            if (module->getPanel())
                guiBridge->postReflect(module->getPanel(), row.kind == tmn::kParameterSwitch);
        } else if (mainPanel) {
            guiBridge->postReflectChainHeader();
        }
    }
}

bool qwxGenericNative::showMidiMapDialog(GuiParent parent, int moduleFilter, int parameterFilter) {
    std::unique_ptr<MidiMapDialog> dialog = guiBridge->createMidiMapDialog(parent, "MIDI map", 512, 300);
    if (!dialog) return true;
    {
        LockGuard lock(engineLock());
        learnTarget = dialog.get();
    }
    dialog->populate(this, moduleFilter, parameterFilter);
    dialog->showModal();
    LockGuard lock(engineLock());
    learnTarget = nullptr;
    dialog.reset();
    return true;
}

void qwxGenericNative::serviceGuiRequests() {
    if (const std::optional<int> program = programs.takeRequestedProgram()) loadProgram(*program);
    if (getSkipCount() == 0 && !midiFifo.empty()) {
        LockGuard lock(engineLock());
        replayQueuedMidi();
    }
    drainDeferredLog();
    guiBridge->showPostedMessages();
}
