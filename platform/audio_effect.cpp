/*
 * Bridges a host's C plug-in record, AEffect, to the AudioEffect and AudioEffectX classes. The
 * constructor fills the record with free trampolines and stores this in its object field; the
 * trampolines recover the object from that field and forward to virtual methods, returning 0 or
 * doing nothing for a null record. The dispatcher turns opcodes into virtual calls, checking
 * pointer arguments for null. AudioEffectX handles the extended opcodes first and falls back to
 * the base, while callHost sends requests back through the host callback.
 */
#include "platform/audio_effect.h"

namespace {

// A null record yields null, which every trampoline checks before use.
AudioEffect* effectOf(AEffect* record) { return record ? AudioEffect::fromAeffect(record) : nullptr; }

intptr_t dispatchTrampoline(AEffect* record, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    AudioEffect* effect = effectOf(record);
    return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void processReplacingTrampoline(AEffect* record, float** inputs, float** outputs, int32_t frames) {
    if (AudioEffect* effect = effectOf(record)) effect->processReplacing(inputs, outputs, frames);
}

// The legacy accumulating entry is not offered: it leaves the outputs as they are.
void legacyProcessTrampoline(AEffect*, float**, float**, int32_t) {}

void setParameterTrampoline(AEffect* record, int32_t index, float value) {
    if (AudioEffect* effect = effectOf(record)) effect->setParameter(index, value);
}

float getParameterTrampoline(AEffect* record, int32_t index) {
    AudioEffect* effect = effectOf(record);
    return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

bool AEffEditor::getRect(ERect** rect) {
    // The base editor reports no rectangle, writing null when it is given somewhere to write.
    if (rect) *rect = nullptr;
    return false;
}

bool AEffEditor::open(void* window) {
    // Keeps the window handle but reports failure.
    systemWindow = window;
    return false;
}

void AEffEditor::close() { systemWindow = nullptr; }

void AEffEditor::idle() {}

// One input, two outputs, a 1:1 ratio and version 1; the accumulating entry is the no-op
// trampoline and double-precision replacing is left unset.
AudioEffect::AudioEffect(audioMasterCallback host, int32_t numPrograms, int32_t numParams) : audioMaster(host) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchTrampoline;
    cEffect.process = legacyProcessTrampoline;
    cEffect.setParameter = setParameterTrampoline;
    cEffect.getParameter = getParameterTrampoline;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingTrampoline;
    cEffect.processDoubleReplacing = nullptr;
}

// The effect owns its editor and deletes it along with itself.
AudioEffect::~AudioEffect() { delete editor; }

AudioEffect* AudioEffect::fromAeffect(AEffect* record) { return static_cast<AudioEffect*>(record->object); }

void AudioEffect::setFlag(int32_t flag, bool on) {
    if (on)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // The has-editor flag follows whether an editor is set, so clearing the editor also clears the
    // flag.
    setFlag(effFlagsHasEditor, editor != nullptr);
}

int32_t AudioEffect::getChunk(void**, bool) { return 0; }
int32_t AudioEffect::setChunk(void*, int32_t, bool) { return 0; }

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Without a host callback, every request answers 0.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

float AudioEffect::updateSampleRate() {
    const intptr_t rate = callHost(audioMasterGetSampleRate);
    // A host answer of 0 or less keeps the previous rate; an answer of 48000 becomes 48000.0f.
    if (rate > 0) sampleRate = static_cast<float>(rate);
    return sampleRate;
}

int32_t AudioEffect::getMasterVersion() {
    const intptr_t version = callHost(audioMasterVersion);
    // A host that answers 0 is treated as version 1.
    return version ? static_cast<int32_t>(version) : 1;
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The object is deleted here, so nothing after this point in the case may touch a member.
        delete this;
        return 0;
    case effSetProgram:
        setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr) setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr) getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        // All three parameter texts are returned empty.
        if (ptr) static_cast<char*>(ptr)[0] = '\0';
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (!ptr) return 0;
        // With no editor, a null rectangle is written so the host reads no size.
        if (!editor) {
            *static_cast<ERect**>(ptr) = nullptr;
            return 0;
        }
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk:
        // Both chunk calls pass false as the last argument; a null pointer for the chunk address
        // answers 0.
        return ptr ? getChunk(static_cast<void**>(ptr), false) : 0;
    case effSetChunk:
        // A size that int32_t cannot hold would reach the effect cut to a wrong one: it is refused here.
        if (value != static_cast<int32_t>(value)) return 0;
        return setChunk(ptr, static_cast<int32_t>(value), false);
    default:
        return 0;
    }
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effGetProgramNameIndexed:
        return ptr && getProgramNameIndexed(static_cast<int32_t>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetEffectName:
        return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
        return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
        return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effCanDo:
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effGetPlugCategory:
        return getPlugCategory();
    default:
        // Opcodes not listed here fall through to the base dispatcher, so the base cases stay
        // reachable.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
int32_t AudioEffectX::processEvents(VstEvents*) { return 0; }
bool AudioEffectX::getEffectName(char*) { return false; }
bool AudioEffectX::getVendorString(char*) { return false; }
bool AudioEffectX::getProductString(char*) { return false; }
int32_t AudioEffectX::canDo(char*) { return 0; }

// Reports whether the host accepted the request.
bool AudioEffectX::wantEvents(int32_t filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }

bool AudioEffectX::getHostVendorString(char* text) {
    // The buffer is cleared first so it is terminated even if the host writes nothing; text must
    // not be null.
    text[0] = '\0';
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
    text[0] = '\0';
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

// The host's answer is narrowed to 32 bits.
int32_t AudioEffectX::getHostVendorVersion() { return static_cast<int32_t>(callHost(audioMasterGetVendorVersion)); }
