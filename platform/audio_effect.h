#pragma once

#include <cstdint>

#include "platform/vst2_interface.h"

// Effect base classes of the VST 2 interface: an effect object owns its AEffect record and turns the host's opcodes
// into virtual operations. Every operation a derived effect does not override gives the interface's default answer.
//
// Threads: the host calls the dispatcher from its main thread (and effProcessEvents usually from its audio thread),
// processReplacing from its audio thread. The base adds no locking of its own.

class AudioEffect;

// An effect's editor window. The effect owns it and deletes it with itself. Host's main thread.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Hands the host the editor's rectangle, which stays valid while the editor exists; false without one.
    virtual bool getRect(ERect** rect);
    // Builds the editor inside the host's window; false when it cannot.
    virtual bool open(void* window);
    virtual void close();
    virtual void idle();

protected:
    AudioEffect* effect;           // the owning effect
    void* systemWindow = nullptr;  // the host's window while open
};

class AudioEffect {
public:
    AudioEffect(audioMasterCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    // The effect behind a record that this base made.
    static AudioEffect* fromAeffect(AEffect* record);

    // Answers an opcode; effClose deletes the effect. Host's main thread (effProcessEvents: its event thread).
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual int32_t getProgram() { return curProgram; }
    // Reads the host's text; the buffer holds at least kVstMaxProgNameLen bytes on the way out.
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { name[0] = '\0'; }
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t frames) { blockSize = frames; }
    virtual float getSampleRate() { return sampleRate; }
    virtual int32_t getBlockSize() { return blockSize; }
    virtual void suspend() {}
    virtual void resume() {}
    // Hands the host a buffer the effect owns and answers its size; 0 without a chunk.
    virtual int32_t getChunk(void** data, bool isPreset);
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset);
    virtual void setParameter(int32_t, float) {}
    virtual float getParameter(int32_t) { return 0.0f; }
    // The audio entry. Host's audio thread.
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;

    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() { return editor; }
    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
    void canProcessReplacing(bool on = true) { setFlag(effFlagsCanReplacing, on); }
    void programsAreChunks(bool on = true) { setFlag(effFlagsProgramChunks, on); }

    // Asks the host; a null callback answers 0.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Asks the host for its sample rate and keeps a positive answer in the base's field.
    float updateSampleRate();
    int32_t getMasterVersion();

protected:
    void setFlag(int32_t flag, bool on);

    AEffect cEffect{};                // the record the host sees
    audioMasterCallback audioMaster;  // the host's callback
    AEffEditor* editor = nullptr;     // owned, may be null
    float sampleRate = 44100.0f;      // the host's rate as told
    int32_t blockSize = 1024;         // the host's block size as told
    int32_t curProgram = 0;           // the base's program number
};

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Each text getter writes into a host buffer of the interface's size for it and answers whether it did.
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    virtual int32_t processEvents(VstEvents* events);
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    // 1 yes, -1 no, 0 don't know.
    virtual int32_t canDo(char* text);
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual int32_t getPlugCategory() { return 0; }

    // Asks the host to send MIDI events.
    bool wantEvents(int32_t filter = 1);
    bool getHostVendorString(char* text);
    bool getHostProductString(char* text);
    int32_t getHostVendorVersion();
};
