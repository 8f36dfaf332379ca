/*
 * Loading opens the library, finds its entry, checks the effect record the entry makes, opens it,
 * reads its name and sizes the scratch channels, and marks the host loaded only at the end. Each
 * audio block re-announces the plug-in when frames, channels or rate changed, sends queued MIDI
 * one event call per message and hands over one pointer array as both inputs and outputs.
 * Unloading closes editor, effect and library in that order, either here or in a task posted to
 * the GUI thread. The static callback finds its host through the effect's resvd1.
 */
#include "modules/hosting/vst_host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "engine/bridge/message.h"
#include "engine/log/deferred_values.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "modules/hosting/vst_host_ui.h"
#include "modules/hosting/vst_plugin_list.h"
#include "platform/bounded_text.h"
#include "platform/vst2_effect_check.h"
#include "platform/vst2_entry.h"

namespace {

using tmn::LogLevel::Status;
using tmn::LogLevel::Verbose;

constexpr const char* kListTitle = "VST plug-ins";
constexpr int kListWidth = 400;
constexpr int kListHeight = 300;
constexpr int kMaxHostTextBytes = 64;   // 63 bytes and the terminating zero
constexpr int kCanDoBytes = 64;         // bytes of an asked canDo text that are read
constexpr int32_t kTimeFlags = 0x2702;  // playing, nanoseconds, ppq position, tempo and time signature valid

// A zeroed buffer for a text the plug-in writes; the text is cut at kNameBytesUsed whatever the plug-in wrote.
struct NameBuffer {
    // The buffer is far longer than the part used, so a name longer than kNameBytesUsed still
    // lands inside it.
    std::array<char, qwxVSThost::kNameBufferBytes> bytes{};
    char* data() { return bytes.data(); }
    std::string text() {
        // The terminator at index 255 ends the string even when the plug-in wrote no zero; a
        // 300-byte name comes back as its first 255 bytes.
        bytes[qwxVSThost::kNameBytesUsed] = '\0';
        return std::string(bytes.data());
    }
};

// The file name without folder and ".so".
std::string fileNameWithoutExtension(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Only absolute paths are loaded: dlopen searches the system's library folders for a bare name.
bool loadablePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return true;
    pbLog(tmn::LogLevel::Warning, "Refused to load VST plug-in %s: the path is not absolute", path.c_str());
    return false;
}

// The effect the entry made, when it passes the record check; otherwise closes what can be closed and logs.
AEffect* acceptedEffect(AEffect* effect, const std::string& path) {
    const tmn::Vst2EffectFault fault = tmn::checkVst2Effect(effect, qwxVSThost::kMaxChannels);
    if (fault == tmn::Vst2EffectFault::None) return effect;
    // Only these two faults lead to effClose; for every other fault the record is dropped without
    // a call into it.
    if (fault == tmn::Vst2EffectFault::NoReplacing || fault == tmn::Vst2EffectFault::BadChannelCount) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    pbLog(tmn::LogLevel::Warning, "Refused VST plug-in %s: %s", path.c_str(), tmn::vst2EffectFaultText(fault));
    return nullptr;
}

// The name rule: the product string, else the effect name, else the file name.
std::string chooseName(const std::string& product, const std::string& effectName, const std::string& path) {
    if (!product.empty()) return product;
    if (!effectName.empty()) return effectName;
    // With empty product and effect name, /plugins/Echo.so gives Echo.
    return fileNameWithoutExtension(path);
}

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

}  // namespace

// events lists midiEvent once here; processMidiEventQueue refills midiEvent in place, so sending
// needs no allocation.
qwxVSThost::qwxVSThost(EngineGuiBridge* owner) : bridge(owner), link(std::make_shared<tmn::VstEditorLink>(*this)) {
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&midiEvent);
}

qwxVSThost::~qwxVSThost() {
    // The unload runs before the cut, so an editor closed during it still reaches this host. After
    // a hand-over, link is already a fresh one and this cuts that.
    unloadPlugin();
    link->cut();
}

intptr_t qwxVSThost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float option) noexcept {
    // Every call into the loaded effect passes here; without an effect it answers 0, which the
    // canDo test reads as no.
    return effect ? effect->dispatcher(effect, opcode, index, value, ptr, option) : 0;
}

// Without a bridge every thread counts as the GUI thread, so unloadPlugin never takes the
// hand-over path, which needs the bridge to post its task.
bool qwxVSThost::onGuiThread() const { return !bridge || bridge->isGuiThread(); }

bool qwxVSThost::loadPlugin(const std::string& path) {
    TRACE_SCOPE("qwxVSThost::loadPlugin");
    // The current plug-in goes first, so an empty or refused path leaves nothing loaded.
    unloadPlugin();
    if (path.empty()) return false;
    const ScopedBusyCursor busy(bridge);
    if (!loadablePath(path)) return false;
    if (!library.open(path)) {
        pbLog(tmn::LogLevel::Warning, "Could not load VST plug-in %s: %s", path.c_str(), library.errorText().c_str());
        return false;
    }
    // A library without an entry, or whose entry gives a refused record, is closed again, keeping
    // the empty state unloadPlugin left.
    entry = tmn::findVst2Entry(library);
    AEffect* made = entry ? acceptedEffect(entry(&hostCallback), path) : nullptr;
    if (!made) {
        library.close();
        entry = nullptr;
        return false;
    }
    effect = made;
    dispatch(effOpen);
    askName(path);
    // Zero block size and rate make the first processReplacing reset, since it only runs with more
    // than 0 frames: the plug-in gets rate and block size before its first block.
    position = 0.0;
    blockSize = 0;
    sampleRate = 0.0f;
    channels = 0;
    resumed = false;
    monoToStereo = false;
    tmn::MidiMessage stale;
    while (midiQueue.pop(stale)) {}
    monoCapable = (effect->flags & effFlagsCanMono) != 0;
    pbLog(Verbose, "%s can do mono = %s", pluginName.c_str(), yesNo(monoCapable));
    char receive[] = "receiveVstMidiEvent";
    // Only an answer of exactly 1 counts as accepting MIDI; any other answer means enqueueMidi
    // takes nothing for this plug-in.
    const bool midi = dispatch(effCanDo, 0, 0, receive) == 1;
    pbLog(tmn::LogLevel::Info, "%s accepts midi = %s", pluginName.c_str(), yesNo(midi));
    extraChannels = std::max(effect->numInputs, effect->numOutputs);
    // At least two channels, so a mono block can copy channel 0 into scratch[1]; each holds
    // kMaxBlockFrames samples. 6 inputs and 2 outputs give 6 channels; none give 2.
    scratch.assign(static_cast<std::size_t>(std::max(extraChannels, 2)), std::vector<float>(kMaxBlockFrames, 0.0f));
    // The loop in processReplacing never writes the last pointer, so it stays null.
    pointers.assign(scratch.size() + 1, nullptr);
    effect->resvd1 = reinterpret_cast<intptr_t>(this);
    midiAccepted.store(midi, std::memory_order_relaxed);
    // loaded is set last, after effect, sizes and resvd1, so enqueueMidi starts queueing only for
    // a fully prepared host.
    loaded.store(true, std::memory_order_relaxed);
    return true;
}

void qwxVSThost::askName(const std::string& path) {
    NameBuffer effectName;
    NameBuffer product;
    dispatch(effGetEffectName, 0, 0, effectName.data());
    dispatch(effGetProductString, 0, 0, product.data());
    pluginName = chooseName(product.text(), effectName.text(), path);
}

bool qwxVSThost::loadPlugin(GuiParent parent, std::int32_t uniqueId, const std::string& name) {
    TRACE_SCOPE("qwxVSThost::loadPlugin");
    if (uniqueId == 0) return false;
    tmn::VstPluginList list(installationFolder());
    list.openPluginList();
    // The request to scan shows only with a parent and an empty list; without a bridge it goes to
    // the log.
    if (list.lineCount() == 0 && parent) {
        const std::string text =
            "The VST plug-in " + name + " could not be found on this system.\nPlease continue to scan for the plugin.";
        if (bridge)
            bridge->postMessage(tmn::msg::kOk | tmn::msg::kIconInformation, text);
        else
            pbLog(tmn::LogLevel::Warning, "%s", text.c_str());
    }
    // An id absent from the list gives an empty path, and loadPlugin then unloads the current
    // plug-in and answers false.
    const std::string path = list.findPathById(uniqueId);
    if (path.empty() && bridge) {
        bridge->postMessage(tmn::msg::kOk | tmn::msg::kIconInformation,
                            "Could not find the VST plug-in " + name +
                                ".\nEither it is not installed, or the correct search path has not been specified.");
    }
    return loadPlugin(path);
}

void qwxVSThost::managePlugins(GuiParent parent) {
    const std::string path = tmn::vstHostUi().runPluginList(parent, kListTitle, kListWidth, kListHeight);
    if (!path.empty()) loadPlugin(path);
}

bool qwxVSThost::queryFile(std::string& name, const std::string& path, std::int32_t& uniqueId, bool quick) {
    TRACE_SCOPE("qwxVSThost::queryFile");
    name.clear();
    uniqueId = 0;
    if (quick) {
        name = fileNameWithoutExtension(path);
        return true;
    }
    pbLog(tmn::LogLevel::TextDump, "Testing file %s for being a VST plug-in...", path.c_str());
    if (!loadablePath(path)) return false;
    // The queried library is a local of its own, apart from any host's library, so a deep query
    // leaves loaded plug-ins alone.
    tmn::SharedLibrary queried;
    if (!queried.open(path)) return false;
    VstPluginMainProc queriedEntry = tmn::findVst2Entry(queried);
    AEffect* queriedEffect = queriedEntry ? acceptedEffect(queriedEntry(&hostCallback), path) : nullptr;
    if (!queriedEffect) return false;
    {
        TRACE_SCOPE("qwxVSThost::queryFile - effOpen");
        queriedEffect->dispatcher(queriedEffect, effOpen, 0, 0, nullptr, 0.0f);
    }
    NameBuffer effectName;
    NameBuffer vendor;
    NameBuffer product;
    {
        TRACE_SCOPE("qwxVSThost::queryFile - effGetEffectName, effGetVendorString, effGetProductString");
        queriedEffect->dispatcher(queriedEffect, effGetEffectName, 0, 0, effectName.data(), 0.0f);
        queriedEffect->dispatcher(queriedEffect, effGetVendorString, 0, 0, vendor.data(), 0.0f);
        queriedEffect->dispatcher(queriedEffect, effGetProductString, 0, 0, product.data(), 0.0f);
    }
    name = chooseName(product.text(), effectName.text(), path);
    uniqueId = queriedEffect->uniqueID;
    {
        TRACE_SCOPE("qwxVSThost::queryFile - effClose");
        queriedEffect->dispatcher(queriedEffect, effClose, 0, 0, nullptr, 0.0f);
    }
    return true;
}

void qwxVSThost::unloadPlugin() {
    // With the editor open off the GUI thread, the whole close moves to the GUI thread; bridge is
    // set here, since onGuiThread answers true without one.
    if (effect && isEditorOpen() && !onGuiThread()) {
        handOverToGuiThread();
        return;
    }
    // Editor first, then suspend, then effClose, then the library, so the library is freed only
    // after its editor and effect are closed.
    closeGUI();
    suspend();
    if (effect) {
        loaded.store(false, std::memory_order_relaxed);
        midiAccepted.store(false, std::memory_order_relaxed);
        dispatch(effClose);
    }
    library.close();
    clearPluginState();
}

void qwxVSThost::handOverToGuiThread() {
    pbLog(tmn::LogLevel::Info, "%s is closed on the GUI thread: its editor is open", pluginName.c_str());
    // Cutting the old link makes the window's later close reach nothing; the fresh link keeps
    // editorLink answering for this host.
    link->cut();
    link = std::make_shared<tmn::VstEditorLink>(*this);
    suspend();
    loaded.store(false, std::memory_order_relaxed);
    midiAccepted.store(false, std::memory_order_relaxed);
    editorOpen.store(false);
    struct Closing {
        tmn::SharedLibrary library;  // the plug-in's file, freed last
        AEffect* effect;             // the open effect
    };
    // The shared state the task captures holds library and effect until the task has run on the
    // GUI thread.
    auto closing = std::make_shared<Closing>(Closing{std::move(library), effect});
    bridge->postGuiTask([closing] {
        tmn::vstHostUi().closeEditor(closing->effect);
        closing->effect->dispatcher(closing->effect, effClose, 0, 0, nullptr, 0.0f);
        closing->library.close();
    });
    clearPluginState();
}

void qwxVSThost::clearPluginState() {
    entry = nullptr;
    effect = nullptr;
    resumed = false;
    pluginName.clear();
    tmn::MidiMessage stale;
    while (midiQueue.pop(stale)) {}
    scratch.clear();
    pointers.clear();
    extraChannels = 0;
}

void qwxVSThost::resume() noexcept {
    if (!effect || resumed) return;
    dispatch(effMainsChanged, 0, 1);
    resumed = true;
}

void qwxVSThost::suspend() noexcept {
    if (!effect || !resumed) return;
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

void qwxVSThost::reset(int frames, int channelCount, float rate) noexcept {
    // The plug-in is suspended while rate and block size change and resumed afterwards; deferred
    // logging keeps the audio thread from logging directly.
    suspend();
    const auto rateAnswer = static_cast<int>(dispatch(effSetSampleRate, 0, 0, nullptr, rate));
    pbLogDeferredValues(Status, "Samplerate From %f to %f. dispatcher returns %d", sampleRate, rate, rateAnswer);
    const auto sizeAnswer = static_cast<int>(dispatch(effSetBlockSize, 0, frames));
    pbLogDeferredValues(Status, "Blocksize From %d to %d. dispatcher returns %d", blockSize, frames, sizeAnswer);
    pbLogDeferredValues(Status, "Channels From %d to %d", channels, channelCount);
    sampleRate = rate;
    blockSize = frames;
    channels = channelCount;
    // A mono block is duplicated only when the plug-in does not take exactly one input: with 2
    // inputs and channelCount 1 it gets channel 0 twice.
    monoToStereo = channelCount == 1 && effect->numInputs != 1;
    resume();
}

void qwxVSThost::processReplacing(float** chain, int frames, int channelCount, float rate) noexcept {
    // Larger blocks are skipped, since scratch channels hold only kMaxBlockFrames frames.
    if (!effect || frames <= 0 || frames > kMaxBlockFrames || channelCount < 0) return;
    if (frames != blockSize || channelCount != channels || rate != sampleRate) reset(frames, channelCount, rate);
    processMidiEventQueue();
    // One array serves as inputs and outputs, so the plug-in works in place. With 4 extra channels
    // and a stereo block: chain 0, chain 1, zeroed scratch 2 and 3, then null.
    for (std::size_t i = 0; i + 1 < pointers.size(); ++i) {
        const bool fromChain = (i == 0 && channelCount >= 1) || (i == 1 && channelCount >= 2);
        if (fromChain) {
            pointers[i] = chain[i];
        } else if (i == 1 && monoToStereo && channelCount == 1) {
            std::copy_n(chain[0], frames, scratch[1].data());
            pointers[i] = scratch[1].data();
        } else if (static_cast<int>(i) < extraChannels) {
            std::fill_n(scratch[i].data(), frames, 0.0f);
            pointers[i] = scratch[i].data();
        } else {
            pointers[i] = nullptr;
        }
    }
    effect->processReplacing(effect, pointers.data(), pointers.data(), frames);
    position += frames;
}

void qwxVSThost::enqueueMidi(int status, int data1, int data2) noexcept {
    if (!isLoaded() || !acceptsMidi()) return;
    midiQueue.push({status, data1, data2});
}

void qwxVSThost::processMidiEventQueue() noexcept {
    if (!effect) return;
    tmn::MidiMessage message;
    while (midiQueue.pop(message)) {
        pbLogDeferredValues(Verbose, "Sending midi message to vst plug-in: status = 0x%x, A = 0x%x, B = 0x%x",
                            message.status, message.data1, message.data2);
        // Each message is sent in its own effProcessEvents call, so the plug-in sees them one at a
        // time in queue order.
        midiEvent = VstMidiEvent{};
        midiEvent.type = kVstMidiType;
        midiEvent.byteSize = 24;
        midiEvent.flags = 1;
        midiEvent.midiData[0] = static_cast<char>(message.status);
        midiEvent.midiData[1] = static_cast<char>(message.data1);
        midiEvent.midiData[2] = static_cast<char>(message.data2);
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&midiEvent);
        dispatch(effProcessEvents, 0, 0, &events);
    }
}

bool qwxVSThost::setParams(const float* values, int count) {
    if (!effect) return false;
    pbLog(Verbose, "qwxVSThost::setParams sets %d params", count);
    if (count <= 0 || !values) return false;
    // Example: 10 values for 4 parameters set 4; a negative parameter count sets none. The answer
    // is true even without a setter.
    const int settable = std::min(count, std::max(effect->numParams, 0));
    if (effect->setParameter) {
        for (int i = 0; i < settable; ++i) effect->setParameter(effect, i, values[i]);
    }
    return true;
}

std::vector<float> qwxVSThost::getParams(int& count) {
    count = 0;
    if (!effect) return {};
    count = std::max(effect->numParams, 0);
    pbLog(Verbose, "qwxVSThost::getParams gets %d params", count);
    // Example: 70000 parameters report count 70000 and return no values.
    if (count > kMaxParams) return {};
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    if (effect->getParameter) {
        for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = effect->getParameter(effect, i);
    }
    return values;
}

bool qwxVSThost::setChunk(int byteCount, const void* data) {
    if (!effect || byteCount <= 0 || !data) return true;
    dispatch(effSetChunk, 1, byteCount, const_cast<void*>(data));
    return true;
}

std::vector<std::uint8_t> qwxVSThost::getChunk(std::int64_t& byteCount) {
    byteCount = 0;
    if (!effect) return {};
    void* chunk = nullptr;
    // The plug-in answers with the size and leaves a pointer to its own bytes in chunk; they are
    // copied, at most kMaxChunkBytes.
    const auto answer = static_cast<std::int64_t>(dispatch(effGetChunk, 1, 0, &chunk));
    if (!chunk || answer <= 0) return {};
    byteCount = answer;
    if (answer > kMaxChunkBytes) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(chunk);
    return std::vector<std::uint8_t>(bytes, bytes + answer);
}

bool qwxVSThost::loadPreset(int program) {
    if (!effect) return false;
    dispatch(effSetProgram, 0, program);
    return true;
}

std::string qwxVSThost::getProgramName(int program) {
    if (!effect) return {};
    NameBuffer name;
    const intptr_t answer = dispatch(effGetProgramNameIndexed, program, 0, name.data());
    std::string text = name.text();
    // An answer of 0 gives an empty name even when the plug-in wrote text.
    return answer != 0 ? text : std::string();
}

std::int32_t qwxVSThost::getUniqueID() const { return effect ? effect->uniqueID : 0; }

bool qwxVSThost::openGUI(GuiParent parent) {
    // editorOpen takes the VstHostUi's answer, so a failed open leaves it false and the next
    // openGUI tries again.
    if (effect && !isEditorOpen()) editorOpen.store(tmn::vstHostUi().openEditor(parent, *this));
    return true;
}

bool qwxVSThost::closeGUI() {
    if (effect && isEditorOpen()) {
        tmn::vstHostUi().closeEditor(effect);
        editorOpen.store(false);
    }
    return true;
}

std::string qwxVSThost::parameterText(AEffect* effect, ParameterText kind, int index) {
    // As a static it serves any record; an index of numParams or above gives an empty text.
    if (!effect || !effect->dispatcher || index < 0 || index >= effect->numParams) return {};
    NameBuffer text;
    effect->dispatcher(effect, static_cast<int32_t>(kind), index, 0, text.data(), 0.0f);
    return text.text();
}

const float* qwxVSThost::scratchChannel(int index) const noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= scratch.size()) return nullptr;
    return scratch[static_cast<std::size_t>(index)].data();
}

VstTimeInfo* qwxVSThost::timeInformation() noexcept {
    // Before the first reset the rate is 0, and the callback answers audioMasterGetTime with 0.
    if (sampleRate <= 0.0f) return nullptr;
    timeInfo = VstTimeInfo{};
    const double rate = sampleRate;
    timeInfo.samplePos = position;
    timeInfo.sampleRate = rate;
    // Times follow position at a fixed 120 beats per minute: 96000 frames at 48000 Hz give 2e9
    // nanoseconds and ppq 4.0.
    timeInfo.nanoSeconds = position / rate * 1e9;
    timeInfo.ppqPos = position / rate * 2.0;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = kTimeFlags;
    return &timeInfo;
}

intptr_t qwxVSThost::hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float option) {
    (void)index;
    (void)value;
    (void)option;
    // A record with another magic gets 0 for every opcode. Without an effect there is no owner and
    // the call counts as on the GUI thread, so pbLog is used; elsewhere the deferred log.
    if (effect && effect->magic != kEffectMagic) return 0;
    auto* owner = effect ? reinterpret_cast<qwxVSThost*>(effect->resvd1) : nullptr;
    const bool direct = !owner || owner->onGuiThread();
    switch (opcode) {
    case 0:  // audioMasterAutomate
    case 3:  // audioMasterIdle
    case audioMasterWantMidi:
    case 10:  // audioMasterTempoAt
    case 14:  // audioMasterNeedIdle
    case audioMasterGetSampleRate:
    case audioMasterGetCurrentProcessLevel:
        return 0;
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetTime:
        // A pointer to the host's own timeInfo, refilled on each ask.
        return owner ? reinterpret_cast<intptr_t>(owner->timeInformation()) : 0;
    case audioMasterGetVendorString:
        tmn::copyBoundedText(static_cast<char*>(ptr), ptr ? kMaxHostTextBytes : 0, "Brightwater Sound");
        return 1;
    case audioMasterGetProductString:
        tmn::copyBoundedText(static_cast<char*>(ptr), ptr ? kMaxHostTextBytes : 0, "qwxVSThost");
        return 1;
    case audioMasterGetVendorVersion:
        return 2;
    case audioMasterCanDo: {
        if (!ptr) return 0;
        std::array<char, kCanDoBytes + 1> asked{};
        const char* text = static_cast<const char*>(ptr);
        // At most kCanDoBytes bytes are read into an array one zero longer, so the compared text
        // is always terminated, even when the plug-in's is longer.
        std::memcpy(asked.data(), text, strnlen(text, kCanDoBytes));
        if (direct) {
            pbLog(Status, "VST plug-in ask if host can do: %s", asked.data());
        } else {
            pbLogDeferredValues(Status, "VST plug-in ask if host can do: %s", asked.data());
        }
        for (const char* known :
             {"sendVstEvents", "sendVstMidiEvents", "supplyIdle", "sizeWindow", "sendVstMidiEventFlagIsRealtime"}) {
            if (std::strcmp(asked.data(), known) == 0) return 1;
        }
        return 0;
    }
    default:
        if (direct) {
            pbLog(Verbose, "HostCallback: Unhandled opcode = %d", opcode);
        } else {
            pbLogDeferred(Verbose, "HostCallback: Unhandled opcode = %d", opcode);
        }
        return 0;
    }
}
