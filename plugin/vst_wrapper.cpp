#include "plugin/vst_wrapper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "engine/generic_native.h"
#include "engine/log/deferred_log.h"
#include "engine/log/trace_log.h"
#include "modules/product/create_native.h"
#include "platform/bounded_text.h"
#include "plugin/editor_bank_basis.h"
#include "plugin/editor_parameter_edits.h"
#include "plugin/editor_process_calls.h"
#include "plugin/editor_process_client.h"
#include "plugin/gui_service_flag.h"
#include "plugin/plugin_editor.h"
#include "plugin/plugin_gui.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/plugin_hooks.h"

namespace {

constexpr int32_t kUniqueId = ('v' << 24) | ('q' << 16) | ('7' << 8) | 'k';
constexpr std::size_t kCapabilityReadLimit = 64;    // bytes of a capability text read at most
constexpr std::size_t kProgramNameReadLimit = 127;  // bytes of a host's program name read at most
constexpr int32_t kMidiDataEnd = 24;                // an event's declared size must reach past midiData

// Builds the product engine with a bridge of its own from the plug-in's maker; the process-wide factory is not read.
qwxGenericNative* createPluginEngine() { return createNative(tmn::makePluginBridge()); }

qwxVSTWrapper& effectOf(void* context) { return *static_cast<qwxVSTWrapper*>(context); }

void copyHostIdentity(void* context, TmnHostIdentity* identity) { *identity = effectOf(context).hostIdentity(); }

void serveEffectMainThread(void* context) { effectOf(context).serviceMainThread(); }

void stampGuiHeartbeat(void* context) { effectOf(context).noteGuiTimerTurned(); }

void attachGuiBridge(void* context, void* bridge) {
    auto* forwarding = dynamic_cast<PluginGuiBridge*>(&effectOf(context).getEngine()->getGuiBridge());
    if (forwarding) forwarding->attach(static_cast<EngineGuiBridge*>(bridge));
}

}  // namespace

qwxVSTWrapper::qwxVSTWrapper(audioMasterCallback host)
    : AudioEffectX(host, kProgramCount, 0),
      engine(createPluginEngine()),
      serviceFlag(dynamic_cast<PluginServiceFlag*>(&engine->getGuiBridge())) {
    setEditor(tmn::makePluginEditor(*this));
    setUniqueID(kUniqueId);
    setNumInputs(engine->OnGetChannelCount());
    setNumOutputs(engine->OnGetChannelCount());
    canProcessReplacing();
    programsAreChunks();
    wantEvents();
    engine->setChannels(engine->OnGetChannelCount());
    tmn::PluginGui& gui = tmn::PluginGui::instance();
    gui.addEffect(*this);
    if (const TmnGuiLibrary* library = gui.library(); library && library->isGuiThread()) makeGuiSession();
    if (!gui.editorMayOpen()) withdrawEditor();
}

qwxVSTWrapper::~qwxVSTWrapper() {
    closing.store(true, std::memory_order_release);
    if (serviceFlag) serviceFlag->wakeOnRequest(nullptr);
    service.stop();
    tmn::PluginGui::instance().removeEffect(*this);
    if (editor) editor->close();
    delete remoteEditor.exchange(nullptr, std::memory_order_acq_rel);
    delete engine;
    if (session) tmn::PluginGui::instance().library()->destroySession(session);
}

TmnGuiEffect qwxVSTWrapper::guiEffect() {
    return TmnGuiEffect{this, engine, copyHostIdentity, serveEffectMainThread, attachGuiBridge, stampGuiHeartbeat};
}

void qwxVSTWrapper::askHostIdentity() {
    knownHost = TmnHostIdentity{};
    getHostVendorString(knownHost.vendor);
    getHostProductString(knownHost.product);
    knownHost.vendor[TMN_GUI_HOST_TEXT_BYTES - 1] = '\0';
    knownHost.product[TMN_GUI_HOST_TEXT_BYTES - 1] = '\0';
    knownHost.vendorVersion = getHostVendorVersion();
    knownHost.vstVersion = getMasterVersion();
}

// Only the plug-in's own editor depends on the GUI library; another editor keeps its flag.
void qwxVSTWrapper::withdrawEditor() {
    if (dynamic_cast<PluginEditor*>(editor)) setFlag(effFlagsHasEditor, false);
}

bool qwxVSTWrapper::makeGuiSession() {
    if (session) return true;
    const TmnGuiLibrary* library = tmn::PluginGui::instance().library();
    if (!library) return false;
    const TmnGuiEffect effect = guiEffect();
    session = library->createSession(&effect);
    return session != nullptr;
}

intptr_t qwxVSTWrapper::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (!onServiceThread()) return answerOpcode(opcode, index, value, ptr, opt);
    if (opcode == effClose && callsInProgress > 0) {
        closeRequested = true;
        return 0;
    }
    ++callsInProgress;
    if (!closeRequested) serveRequested(answerHoldsEntries(opcode, index));
    const bool closes = opcode == effClose || closeRequested;
    const intptr_t answer = closes ? 0 : answerOpcode(opcode, index, value, ptr, opt);
    if (--callsInProgress > 0 || !(closes || closeRequested)) return answer;
    AudioEffectX::dispatcher(effClose, 0, 0, nullptr, 0.0f);  // deletes this effect
    return 0;
}

// The opcodes whose work reaches the engine or the program store: programs and their names, chunks, the rate and
// block size, mains (it starts the service thread) and the editor process's calls. The rest answer from constants or
// the editor's own state, and the editor's opcodes hold the lock where they touch the engine.
bool qwxVSTWrapper::answerHoldsEntries(int32_t opcode, int32_t index) {
    switch (opcode) {
    case effSetProgram:
    case effSetProgramName:
    case effGetProgramName:
    case effGetProgramNameIndexed:
    case effGetChunk:
    case effSetChunk:
    case effSetSampleRate:
    case effSetBlockSize:
    case effMainsChanged:
        return true;
    case effVendorSpecific:
        return index == tmn::editor_calls::kIndex;
    default:
        return false;
    }
}

intptr_t qwxVSTWrapper::answerOpcode(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    std::unique_lock<std::recursive_mutex> hold;
    if (answerHoldsEntries(opcode, index)) hold = holdEntries();
    if (opcode == effVendorSpecific && index == tmn::editor_calls::kIndex) return editorProcessCall(value, ptr);
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

bool qwxVSTWrapper::onServiceThread() const { return serviceFlag && serviceFlag->isGuiThread(); }

intptr_t qwxVSTWrapper::editorProcessCall(intptr_t call, void* ptr) {
    switch (call) {
    case tmn::editor_calls::watchEdits:
        tmn::watchParameterEdits();
        return 1;
    case tmn::editor_calls::takeEdits:
        if (auto* list = static_cast<tmn::editor_calls::EditList*>(ptr); list && list->items) {
            list->count = tmn::takeParameterEdits(list->items, list->capacity);
            return 1;
        }
        return 0;
    case tmn::editor_calls::programState:
        if (ptr) {
            *static_cast<tmn::editor_link::ProgramChoice*>(ptr) = tmn::programChoiceOf(*engine);
            return 1;
        }
        return 0;
    case tmn::editor_calls::chooseProgram:
        if (const auto* choice = static_cast<const tmn::editor_link::ProgramChoice*>(ptr))
            return tmn::takeProgramChoice(*engine, *choice) ? 1 : 0;
        return 0;
    case tmn::editor_calls::setState:
        if (const auto* state = static_cast<const tmn::editor_calls::StateBytes*>(ptr);
            state && state->data && state->size > 0) {
            const bool loaded = engine->setChunk(state->data, state->size, true);
            outputStart.noteStateLoaded();
            return loaded ? 1 : 0;
        }
        return 0;
    case tmn::editor_calls::adoptBank:
        if (const auto* bank = static_cast<const tmn::editor_calls::BankBytes*>(ptr); bank && bank->data) {
            const auto* bytes = static_cast<const uint8_t*>(bank->data);
            const tmn::BankBasis basis = bank->basis ? tmn::basisOf(*bank->basis) : tmn::BankBasis{};
            return engine->adoptBank({bytes, static_cast<std::size_t>(std::max(bank->size, 0))}, basis) ? 1 : 0;
        }
        return 0;
    case tmn::editor_calls::bankState:
        if (auto* state = static_cast<tmn::editor_calls::BankState*>(ptr)) {
            if (state->file) *state->file = engine->currentBankFile();
            if (state->basis) *state->basis = tmn::linkRecordOf(engine->bankBasis());
            state->bank = engine->getBankId();
            state->revision = engine->getBankRevision();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

tmn::EditorProcessClient& qwxVSTWrapper::editorProcess() {
    if (tmn::EditorProcessClient* made = remoteEditor.load(std::memory_order_acquire)) return *made;
    auto* made = new tmn::EditorProcessClient(*this);
    remoteEditor.store(made, std::memory_order_release);
    return *made;
}

void qwxVSTWrapper::serviceMainThread() {
    if (closeRequested || closing.load(std::memory_order_acquire) || !onServiceThread()) return;
    const std::unique_lock<std::recursive_mutex> hold(entries, std::try_to_lock);
    if (!hold) {
        engine->getGuiBridge().requestGuiService();
        return;
    }
    serviceFlag->takeServiceRequest();
    engine->serviceGuiRequests();
}

void qwxVSTWrapper::serviceAtEditorIdle() {
    if (!closeRequested && serviceFlag) serveRequested(true);
}

void qwxVSTWrapper::serveRequested(bool waitForEntries) {
    if (!serviceFlag || !serviceFlag->takeServiceRequest()) return;
    std::unique_lock<std::recursive_mutex> hold(entries, std::defer_lock);
    if (waitForEntries)
        hold.lock();
    else if (!hold.try_lock()) {
        engine->getGuiBridge().requestGuiService();
        return;
    }
    engine->serviceGuiRequests();
}

void qwxVSTWrapper::noteGuiTimerTurned() noexcept {
    guiTimerTurnedAt.store(tmn::ServiceThread::Clock::now().time_since_epoch().count(), std::memory_order_release);
}

bool qwxVSTWrapper::guiThreadServes() const noexcept {
    if (editorShown.load(std::memory_order_acquire)) return true;
    using Clock = tmn::ServiceThread::Clock;
    const Clock::time_point turned{Clock::duration{guiTimerTurnedAt.load(std::memory_order_acquire)}};
    return Clock::now() - turned <= tmn::ServiceThread::kGrace;
}

// What a GUI thread serves it leaves to it, looking again after the retry time: that thread may stop serving (the
// editor closes, the host stops turning the loop). A GUI session's timer serves with the posted tasks and boxes that
// this thread leaves alone.
bool qwxVSTWrapper::serveFromOwnThread() {
    if (closing.load(std::memory_order_acquire)) return true;
    if (!engine->hasRequestsWithoutGui()) {
        if (!guiThreadServes()) drainDeferredLog();
        return true;
    }
    if (guiThreadServes()) return false;
    const std::unique_lock<std::recursive_mutex> hold(entries, std::try_to_lock);
    if (!hold || guiThreadServes()) return false;
    engine->serviceWithoutGui();
    return true;
}

void qwxVSTWrapper::noteEditorShown(bool shown) noexcept { editorShown.store(shown, std::memory_order_release); }

void qwxVSTWrapper::open() {
    TRACE_SCOPE("qwxVSTWrapper::open");
    updateSampleRate();
}

// A rate that is not a positive finite number would re-prepare every module at a meaningless rate: it is ignored.
void qwxVSTWrapper::setSampleRate(float rate) {
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        pbLog(tmn::LogLevel::Warning, "Ignoring the host's sample rate %f Hz", rate);
        return;
    }
    AudioEffectX::setSampleRate(rate);
    engine->setSampleRate(rate);
}

void qwxVSTWrapper::resume() {
    outputStart.arm();
    if (!serviceFlag || service.isRunning()) return;
    service.start([this] { return serveFromOwnThread(); });
    serviceFlag->wakeOnRequest(&service);
    service.wake();  // for what was requested before
}

// The editor process's copy is taken first: an in-place host's inputs are the outputs. A block that starts the output
// afresh plays at full level (unless a load is under way): there is nothing to fade from; and the output follower
// starts at 0, so that silence after an earlier render stays silent. An empty call is no block.
void qwxVSTWrapper::processReplacing(float** inputs, float** outputs, int32_t frames) {
    if (tmn::EditorProcessClient* remote = editorProcessIfMade())
        remote->feedAudio(inputs, std::min(cEffect.numInputs, int32_t{2}), frames);
    const bool block = frames > 0 && inputs && outputs;
    if (block && outputStart.blockStarts(blockLength(frames))) engine->startOutputAfresh();
    engine->processPlugin(inputs, outputs, frames);
    if (block) outputStart.blockEnded();
}

std::chrono::nanoseconds qwxVSTWrapper::blockLength(int32_t frames) const noexcept {
    const double rate = engine->getSampleRate();
    const std::chrono::duration<double> length{rate > 0.0 && frames > 0 ? frames / rate : 0.0};
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::min<std::chrono::duration<double>>(length, tmn::OutputStartWatch::kLongestBlock));
}

// Always -1, a constant: the answer needs no lock.
int32_t qwxVSTWrapper::getProgram() { return -1; }

// The host uses the number as a program id.
void qwxVSTWrapper::setProgram(int32_t program) {
    TRACE_SCOPE("qwxVSTWrapper::setProgram");
    engine->loadProgram(program);
    outputStart.noteStateLoaded();
    if (tmn::EditorProcessClient* remote = editorProcessIfMade()) remote->noteStateSetByHost();
}

void qwxVSTWrapper::setProgramName(char* name) {
    TRACE_SCOPE("qwxVSTWrapper::setProgramName");
    if (name) engine->setCurrentProgramName(tmn::readBoundedText(name, kProgramNameReadLimit));
}

void qwxVSTWrapper::getProgramName(char* name) {
    tmn::copyBoundedText(name, kVstMaxProgNameLen, engine->getHostProgramName());
}

// The previous buffer is freed before the engine writes the new one; the host may read it until the next call.
int32_t qwxVSTWrapper::getChunk(void** data, bool) {
    TRACE_SCOPE("qwxVSTWrapper::getChunk");
    pbLog(tmn::LogLevel::Status, "getChunk - is Preset");
    std::vector<uint8_t>().swap(chunkBuffer);
    engine->getChunk(chunkBuffer);
    *data = chunkBuffer.empty() ? nullptr : chunkBuffer.data();
    return static_cast<int32_t>(chunkBuffer.size());
}

// Null data or a size of 0 or less never reaches the engine; the host hears 0 whatever happens.
int32_t qwxVSTWrapper::setChunk(void* data, int32_t byteSize, bool) {
    TRACE_SCOPE("qwxVSTWrapper::setChunk");
    pbLog(tmn::LogLevel::Status, "setChunk - is Preset, %d bytes", byteSize);
    if (!data || byteSize <= 0) return 0;
    engine->setChunk(data, byteSize, false);
    outputStart.noteStateLoaded();
    if (tmn::EditorProcessClient* remote = editorProcessIfMade()) remote->noteStateSetByHost();
    return 0;
}

int32_t qwxVSTWrapper::getBlockSize() { return 1024; }

// The index is a program id; the category is not used.
bool qwxVSTWrapper::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    tmn::copyBoundedText(text, kVstMaxProgNameLen, engine->getProgramNameByIndex(index));
    return true;
}

// Accepts both sizes hosts send for a MIDI event: 24 (after type and byteSize) and 32 (the whole record).
int32_t qwxVSTWrapper::processEvents(VstEvents* events) {
    if (!events || events->numEvents <= 0) return 1;
    // The host's list runs past the two entries the struct declares.
    const VstEvent* const* const list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (!event) continue;
        pbLogDeferred(tmn::LogLevel::Verbose, "qwxVSTWrapper::processEvents: event %d", i);
        if (event->type != kVstMidiType) continue;
        if (event->byteSize != 24 && event->byteSize != 32)
            pbLogDeferred(tmn::LogLevel::Bug, "Byte-size of midi event does not match: Expected = 32, Incoming = %d",
                          event->byteSize);
        if (event->byteSize >= kMidiDataEnd) handleMidiEvent(*reinterpret_cast<const VstMidiEvent*>(event));
    }
    engine->getGuiBridge().requestGuiService();
    return 1;
}

// The engine's MIDI input queues the message while the audio is skipped, so the audio thread never waits behind a
// long change. The editor process's copy follows: a program change is then queued or loaded when the link sees it.
void qwxVSTWrapper::handleMidiEvent(const VstMidiEvent& event) {
    engine->processMidiMessage(static_cast<uint8_t>(event.midiData[0]), static_cast<uint8_t>(event.midiData[1]),
                               static_cast<uint8_t>(event.midiData[2]));
    if (tmn::EditorProcessClient* remote = editorProcessIfMade()) remote->feedMidi(event);
}

bool qwxVSTWrapper::getEffectName(char* name) {
    TRACE_SCOPE("qwxVSTWrapper::getEffectName");
    tmn::copyBoundedText(name, kVstMaxEffectNameLen, engine->OnGetProductString());
    return true;
}

bool qwxVSTWrapper::getVendorString(char* text) {
    TRACE_SCOPE("qwxVSTWrapper::getVendorString");
    tmn::copyBoundedText(text, kVstMaxVendorStrLen, engine->OnGetVendorString());
    return true;
}

bool qwxVSTWrapper::getProductString(char* text) {
    TRACE_SCOPE("qwxVSTWrapper::getProductString");
    tmn::copyBoundedText(text, kVstMaxProductStrLen, engine->OnGetVendorString() + " " + engine->OnGetProductString());
    return true;
}

// Hosts decide from the two event capabilities whether to send MIDI, so these answer yes.
int32_t qwxVSTWrapper::canDo(char* text) {
    const std::string capability = tmn::readBoundedText(text, kCapabilityReadLimit);
    pbLog(tmn::LogLevel::Verbose, "Can we do: \"%s\" ?", capability.c_str());
    return capability == "receiveVstEvents" || capability == "receiveVstMidiEvent" ? 1 : 0;
}

namespace tmn {

AEffect* createPluginEffect(audioMasterCallback host) {
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try {
        return (new qwxVSTWrapper(host))->getAeffect();
    } catch (const std::exception& error) {
        pbLog(LogLevel::Error, "The effect cannot be created: %s", error.what());
        return nullptr;
    }
}

}  // namespace tmn
