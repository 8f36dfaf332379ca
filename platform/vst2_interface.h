#pragma once

#include <cstddef>
#include <cstdint>

// The VST 2 binary interface as plug-ins and hosts exchange it on x86-64 Linux: the effect record, the calling forms,
// the event and time records and the numbers both sides agree on. Written from the interface's public description;
// the static_asserts pin the layout.

struct AEffect;

// The host callback and the effect's dispatcher share one form: (effect, opcode, index, value, pointer, option).
using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                         float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                           float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// The plug-in's main entry: VSTPluginMain or main.
using VstPluginMainProc = AEffect* (*)(audioMasterCallback host);

// The record through which the host reaches an effect.
struct AEffect {
    int32_t magic;                                    // kEffectMagic
    AEffectDispatcherProc dispatcher;                 // every opcode below
    AEffectProcessProc process;                       // the legacy accumulating entry
    AEffectSetParameterProc setParameter;             // automatable parameter write
    AEffectGetParameterProc getParameter;             // automatable parameter read
    int32_t numPrograms;                              // programs the effect offers
    int32_t numParams;                                // automatable parameters
    int32_t numInputs;                                // audio inputs
    int32_t numOutputs;                               // audio outputs
    int32_t flags;                                    // effFlags... bits
    intptr_t resvd1;                                  // host's own, zero
    intptr_t resvd2;                                  // host's own, zero
    int32_t initialDelay;                             // latency in frames
    int32_t realQualities;                            // unused
    int32_t offQualities;                             // unused
    float ioRatio;                                    // unused
    void* object;                                     // the effect object behind the record
    void* user;                                       // the host's own
    int32_t uniqueID;                                 // four characters, the first in the most significant byte
    int32_t version;                                  // the effect's version
    AEffectProcessProc processReplacing;              // the replacing audio entry
    AEffectProcessDoubleProc processDoubleReplacing;  // the double-precision entry, may be null
    char future[56];                                  // reserved, zero
};

static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);

// An editor rectangle in pixels.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8);

// Any event of an event list; its type says which record it is.
struct VstEvent {
    int32_t type;         // kVstMidiType, ...
    int32_t byteSize;     // bytes after type and byteSize (24), or of the whole record (32)
    int32_t deltaFrames;  // offset into the block
    int32_t flags;        // event flags
    char data[16];        // the type's own fields
};
static_assert(sizeof(VstEvent) == 32);

struct VstMidiEvent {
    int32_t type;          // kVstMidiType
    int32_t byteSize;      // 24 or 32
    int32_t deltaFrames;   // offset into the block
    int32_t flags;         // event flags
    int32_t noteLength;    // frames, 0 when unknown
    int32_t noteOffset;    // frames into the note
    char midiData[4];      // status, first and second data byte, zero
    char detune;           // cents
    char noteOffVelocity;  // release velocity
    char reserved1;        // zero
    char reserved2;        // zero
};
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);

// The host's list of events; the pointer array runs past the record's end for numEvents entries.
struct VstEvents {
    int32_t numEvents;    // entries in events
    intptr_t reserved;    // zero
    VstEvent* events[2];  // numEvents pointers
};
static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);

// The host's transport and tempo state.
struct VstTimeInfo {
    double samplePos;            // frames since the start of the song
    double sampleRate;           // Hz
    double nanoSeconds;          // system time
    double ppqPos;               // quarter notes since the start
    double tempo;                // beats per minute
    double barStartPos;          // quarter-note position of the current bar
    double cycleStartPos;        // loop start in quarter notes
    double cycleEndPos;          // loop end in quarter notes
    int32_t timeSigNumerator;    // time signature
    int32_t timeSigDenominator;  // time signature
    int32_t smpteOffset;         // frames of the SMPTE offset
    int32_t smpteFrameRate;      // SMPTE frame-rate code
    int32_t samplesToNextClock;  // MIDI clock offset
    int32_t flags;               // which fields are valid
};
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);

inline constexpr int32_t kEffectMagic = 0x56737450;  // 'VstP'
inline constexpr int32_t kVstVersion = 2400;
inline constexpr int32_t kVstMidiType = 1;

inline constexpr int32_t kVstMaxProgNameLen = 24;    // bytes with the terminating zero
inline constexpr int32_t kVstMaxEffectNameLen = 32;  // bytes with the terminating zero
inline constexpr int32_t kVstMaxVendorStrLen = 64;   // bytes with the terminating zero
inline constexpr int32_t kVstMaxProductStrLen = 64;  // bytes with the terminating zero
inline constexpr int32_t kVstMaxParamStrLen = 8;     // bytes with the terminating zero

enum VstAEffectFlags : int32_t {
    effFlagsHasEditor = 0x1,
    effFlagsCanMono = 0x8,
    effFlagsCanReplacing = 0x10,
    effFlagsProgramChunks = 0x20,
    effFlagsIsSynth = 0x100,
    effFlagsCanDoubleReplacing = 0x1000,
};

// Host-to-effect opcodes.
enum AEffectOpcodes : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effGetProgramNameIndexed = 29,
    effGetPlugCategory = 35,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetVstVersion = 58,
};

// Effect-to-host opcodes.
enum AudioMasterOpcodes : int32_t {
    audioMasterVersion = 1,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
};
