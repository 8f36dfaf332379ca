/*
 * Implements the probe's host: a callback that answers a plug-in's queries from hostSettings and
 * logs window-size requests into sizesAsked, and LoadedEffect, which loads a library, makes one
 * effect and drives it. The expected order is load, start, any number of process calls, then stop,
 * which the destructor also runs. process raises a per-thread level so the callback can tell calls
 * made during audio processing from others.
 */
#include "tools/vst2_probe/probe_host.h"

#include <cstdio>
#include <cstring>

#include "platform/vst2_entry.h"

namespace tmn::probe {
namespace {

constexpr int32_t kProcessLevelUser = 1;
constexpr int32_t kProcessLevelRealtime = 2;

// Thread-local so only the thread currently inside process reports the realtime level; every other
// thread keeps answering the user level.
thread_local int32_t processLevel = kProcessLevelUser;  // what audioMasterGetCurrentProcessLevel answers the caller
// One shared record: each audioMasterGetTime call refreshes its fields and hands out its address,
// so the pointer stays valid after the callback returns.
VstTimeInfo timeInfo{};                                 // what audioMasterGetTime answers

void copyHostText(void* ptr, const char* text) {
    // The copy, terminator included, is capped at kVstMaxVendorStrLen bytes; a null ptr is
    // ignored.
    if (ptr) std::snprintf(static_cast<char*>(ptr), kVstMaxVendorStrLen, "%s", text);
}

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
    const HostSettings& settings = hostSettings();
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetSampleRate:
        // The rate is truncated to an integer, so 44100.5 answers 44100.
        return static_cast<intptr_t>(settings.sampleRate);
    case audioMasterGetBlockSize:
        return settings.blockSize;
    case audioMasterGetTime:
        timeInfo.sampleRate = settings.sampleRate;
        timeInfo.tempo = 120.0;
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        return reinterpret_cast<intptr_t>(&timeInfo);
    case audioMasterGetVendorString:
        copyHostText(ptr, "Brightwater Sound");
        return 1;
    case audioMasterGetProductString:
        copyHostText(ptr, "vst2_probe");
        return 1;
    case audioMasterGetCurrentProcessLevel:
        return processLevel;
    case audioMasterSizeWindow:
        // index is recorded as the width and value as the height.
        sizesAsked().push_back({index, static_cast<int32_t>(value)});
        return 0;
    default:
        std::fprintf(stderr, "host callback: opcode %d index %d value %ld answered 0\n", opcode, index,
                     static_cast<long>(value));
        return 0;
    }
}

}  // namespace

HostSettings& hostSettings() {
    static HostSettings settings;
    return settings;
}

std::vector<AskedSize>& sizesAsked() {
    static std::vector<AskedSize> sizes;
    return sizes;
}

LoadedEffect::~LoadedEffect() { stop(); }

bool LoadedEffect::load(const std::string& path, std::string& reason) {
    if (!library.isOpen() && !library.open(path)) {
        reason = "cannot open: " + library.errorText();
        return false;
    }
    VstPluginMainProc entry = findVst2Entry(library);
    if (!entry) {
        reason = "no VST 2 entry";
        return false;
    }
    record = entry(hostCallback);
    // The audio entry and the channel counts matter only to the commands that process; audioUsable checks them.
    const Vst2EffectFault fault = checkVst2Effect(record, kProbeMaxChannels);
    if (fault == Vst2EffectFault::NoEffect || fault == Vst2EffectFault::WrongMagic ||
        fault == Vst2EffectFault::NoDispatcher) {
        reason = vst2EffectFaultText(fault);
        // Cleared so dispatch, stop and the destructor never call into a rejected effect.
        record = nullptr;
        return false;
    }
    return true;
}

intptr_t LoadedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return record ? record->dispatcher(record, opcode, index, value, ptr, opt) : 0;
}

void LoadedEffect::start(float rate, int32_t blockSize) {
    hostSettings().sampleRate = rate;
    hostSettings().blockSize = blockSize;
    // The settings are stored first so callbacks made during these opcodes already answer with the
    // new rate and block size.
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    running = true;
}

void LoadedEffect::stop() {
    if (!record) return;
    if (running) dispatch(effMainsChanged, 0, 0);
    running = false;
    dispatch(effClose);
    // Cleared so a second stop, such as the destructor's after an explicit one, does nothing.
    record = nullptr;
}

void LoadedEffect::process(float** inputs, float** outputs, int32_t frames) {
    processLevel = kProcessLevelRealtime;
    // Requires an effect with a processReplacing entry; audioUsable checks this before any command
    // processes audio.
    record->processReplacing(record, inputs, outputs, frames);
    processLevel = kProcessLevelUser;
}

}  // namespace tmn::probe
