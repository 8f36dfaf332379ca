#include "plugin/editor_process/editor_process.h"

#include <dlfcn.h>
#include <glib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/chain/mappable_parameter.h"
#include "plugin/editor_chunk_diff.h"
#include "plugin/editor_process_calls.h"

namespace tmn {
namespace {

using editor_link::Kind;

constexpr int kTickMs = 20;                                       // the loop's period: link, editor idle, ring
constexpr int kRestingTickMs = 1000;                              // the longest sleep while the editor rests
constexpr auto kViewLookPeriod = std::chrono::milliseconds(100);  // how often the host's window is asked about
constexpr auto kLookPeriod = std::chrono::milliseconds(100);      // the chunk comparison without an edit
constexpr auto kStateWait = std::chrono::seconds(10);  // the longest wait for the link's next bytes at the start
constexpr std::size_t kMaxMidiPerBlock = 512;          // MIDI events held for one audio record at most
constexpr std::int32_t kMaxEditsPerLook = 256;

// The editor's frame lives in a window of another client, which may go at any time (a host that destroys its window
// before effEditClose): the X errors that follow must not end this process through the toolkit's default handler.
// The toolkit is the one the GUI library loaded; its trap stays pushed for the process's life.
void ignoreXErrors() {
    void* gdk = dlopen("libgdk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    const auto push = gdk ? reinterpret_cast<void (*)()>(dlsym(gdk, "gdk_error_trap_push")) : nullptr;
    if (push) push();
}

// Turns of the toolkit's main context (every paint, timer, meter and panel refresh runs in one): each polls once.
unsigned long toolkitTurns = 0;

gint countedPoll(GPollFD* descriptors, guint count, gint timeout) {
    ++toolkitTurns;
    return g_poll(descriptors, count, timeout);
}

bool sameChoice(const editor_link::ProgramChoice& a, const editor_link::ProgramChoice& b) {
    return a.bank == b.bank && a.program == b.program;
}

}  // namespace

EditorProcess::EditorProcess(AEffect& edited, int linkSocket, EditorAudioRing::Reader* audioRing,
                             unsigned long hostWindow)
    : effect(edited), ring(audioRing), window(hostWindow), view(hostWindow) {
    link.adopt(linkSocket);
}

intptr_t EditorProcess::dispatch(std::int32_t opcode, std::int32_t index, intptr_t value, void* ptr, float opt) {
    return effect.dispatcher(&effect, opcode, index, value, ptr, opt);
}

intptr_t EditorProcess::call(intptr_t which, void* ptr) {
    return dispatch(effVendorSpecific, editor_calls::kIndex, which, ptr);
}

void EditorProcess::send(Kind kind, std::span<const std::uint8_t> payload) {
    if (link.send(kind, payload) != editor_link::LinkEnd::State::open) ending = true;
}

void EditorProcess::sendAnswering(Kind kind, std::span<const std::uint8_t> payload) {
    const editor_link::StateNumber answering{takenState};
    send(Kind::answering, editor_link::bytesOf(answering));
    send(kind, payload);
}

int EditorProcess::run() {
    if (!waitForState()) {
        std::fprintf(stderr, "TormalinII_editor: the plug-in sent no state; ending\n");
        return 1;
    }
    call(editor_calls::watchEdits, nullptr);
    ERect* rect = nullptr;
    dispatch(effEditGetRect, 0, 0, &rect);
    const intptr_t answer = dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
    const editor_link::Opened told{static_cast<std::int32_t>(answer)};
    send(Kind::opened, editor_link::bytesOf(told));
    link.flush();
    if (!answer) {
        std::fprintf(stderr, "TormalinII_editor: the editor does not open in window %lu; ending\n", window);
        return 1;
    }
    ignoreXErrors();
    g_main_context_set_poll_func(nullptr, countedPoll);
    acceptCurrentState();
    // A dialog's modal loop turns the toolkit's main context, not this loop: the timer serves the link meanwhile.
    g_timeout_add(
        kTickMs,
        [](gpointer self) -> gboolean {
            static_cast<EditorProcess*>(self)->service();
            return G_SOURCE_CONTINUE;
        },
        this);
    for (;;) {
        // Resting, the loop sleeps until the link or the X connection brings something: the host's window shown again
        // sends the frame an Expose. Nothing else reads that connection meanwhile, so each look drains it.
        pollfd waiting[2] = {{link.socket(), POLLIN, 0}, {view.connection(), POLLIN, 0}};
        poll(waiting, resting ? 2 : 1, resting ? kRestingTickMs : kTickMs);
        // Here, not in service: a dialog's modal loop turns the toolkit whether or not the window is seen.
        watchView();
        if (!resting) dispatch(effEditIdle);
        service();
    }
}

void EditorProcess::service() {
    if (inService) return;
    inService = true;
    const bool linkOpen = readLink(0);
    if (ending || !linkOpen) {
        // The X server takes this client's windows out of the host's window as the connection goes.
        std::fflush(nullptr);
        _exit(0);
    }
    if (takesStateNow() && !heldState.empty()) takeState(heldState);
    if (!resting && !stateAsked) {
        collectEdits();
        if (!edits.empty() || std::chrono::steady_clock::now() - lastLook >= kLookPeriod) sendChanges();
        if (playRing()) {
            dispatch(effGetVstVersion);  // runs what the MIDI queued for the GUI thread (program changes)
            acceptCurrentState();
        }
    }
    if (link.flush() != editor_link::LinkEnd::State::open) _exit(0);
    inService = false;
}

// The plug-in's bank comes before its state and may take many seconds to cross: the wait ends only when the link brings
// nothing for kStateWait.
bool EditorProcess::waitForState() {
    auto deadline = std::chrono::steady_clock::now() + kStateWait;
    std::uint64_t received = 0;
    while (!stateArrived && !ending && std::chrono::steady_clock::now() < deadline) {
        if (!readLink(kTickMs)) return false;
        if (link.receivedSoFar() != received) {
            received = link.receivedSoFar();
            deadline = std::chrono::steady_clock::now() + kStateWait;
        }
    }
    return stateArrived && !ending;
}

// Waits up to timeoutMs for bytes, then handles every whole frame; false once the link has ended or failed.
bool EditorProcess::readLink(int timeoutMs) {
    pollfd waiting{link.socket(), POLLIN, 0};
    if (poll(&waiting, 1, timeoutMs) < 0 && errno != EINTR) return false;
    const editor_link::LinkEnd::State state = link.receive();
    editor_link::FrameReader::Frame frame{};
    for (;;) {
        const editor_link::FrameReader::Status status = link.frames().next(frame);
        if (status == editor_link::FrameReader::Status::needMore) break;
        if (status == editor_link::FrameReader::Status::fault) {
            std::fprintf(stderr, "TormalinII_editor: the plug-in sent a frame of %u bytes, over the limit; ending\n",
                         link.frames().faultLength());
            return false;
        }
        handle(frame);
    }
    return state == editor_link::LinkEnd::State::open;
}

void EditorProcess::handle(const editor_link::FrameReader::Frame& frame) {
    switch (static_cast<Kind>(frame.kind)) {
    case Kind::setup:
        if (editor_link::Setup setup{}; editor_link::readRecord(frame.payload, setup) && setup.sampleRate > 0.0f &&
                                        std::isfinite(setup.sampleRate) && setup.blockSize > 0) {
            rate = setup.sampleRate;
            frames = setup.blockSize;
            dispatch(effMainsChanged, 0, 0);
            dispatch(effSetSampleRate, 0, 0, nullptr, rate);
            dispatch(effSetBlockSize, 0, frames);
            dispatch(effMainsChanged, 0, 1);
        }
        return;
    case Kind::stateNumber:
        if (editor_link::StateNumber number{}; takesStateNow() && editor_link::readRecord(frame.payload, number))
            offeredState = number.number;
        return;
    case Kind::program:
        if (editor_link::ProgramChoice choice{}; takesStateNow() && editor_link::readRecord(frame.payload, choice))
            takeProgram(choice);
        return;
    case Kind::chunk:
        if (!frame.payload.empty() && takesStateNow()) {
            heldState.assign(frame.payload.begin(), frame.payload.end());
            heldStateNumber = offeredState;
            takeState(heldState);
            stateArrived = true;
        }
        return;
    case Kind::bankBasis:
        if (editor_link::BankBasis basis{}; takesStateNow() && editor_link::readRecord(frame.payload, basis))
            nextBankBasis = basis;
        return;
    case Kind::bank:
        if (takesStateNow()) takeBank(frame.payload);
        nextBankBasis.reset();
        return;
    case Kind::close:
        ending = true;
        return;
    case Kind::answersStateWanted:
        pluginAnswersAsks = true;
        return;
    default:
        return;  // a kind this editor does not know
    }
}

// Loaded only where it differs from this process's own state, so that a state seen again unchanged keeps the panels,
// modules and windows. Edits made while it was asked for stay and go out when the plug-in's state is still the one
// they were made on. The engine refuses a chunk while a dialog is open: it is held and offered again at each service.
void EditorProcess::takeState(std::vector<std::uint8_t>& state) {
    collectEdits();
    const std::vector<std::uint8_t> own = currentChunk();
    const bool editedOnTop = state == known && chunkDiffersOnlyInEdits(known, own, editedPositions, levelsEdited);
    if (own != state && !editedOnTop) {
        editor_calls::StateBytes bytes{state.data(), static_cast<std::int32_t>(state.size())};
        if (!call(editor_calls::setState, &bytes)) return;
        std::fprintf(stderr, "TormalinII_editor: loading the plug-in's chain (%zu bytes)\n", state.size());
    }
    state.clear();
    stateAsked = false;
    takenState = heldStateNumber;
    if (editedOnTop)
        knownProgram = currentProgram();
    else
        acceptCurrentState();
}

// Taken only where they differ from this process's: the bank loaded, the program (-1 included) made current as a
// number; the plug-in's chain follows. A bank loaded for it is the plug-in's; changes to the bank held stay to be sent.
void EditorProcess::takeProgram(editor_link::ProgramChoice choice) {
    const editor_link::ProgramChoice own = currentProgram();
    if (sameChoice(own, choice)) return;
    if (choice.program < 0)
        std::fprintf(stderr, "TormalinII_editor: the plug-in holds no program of bank %d\n", choice.bank);
    else
        std::fprintf(stderr, "TormalinII_editor: loading the plug-in's program %d of bank %d\n", choice.program,
                     choice.bank);
    if (call(editor_calls::chooseProgram, &choice) && choice.bank >= 0 && choice.bank != own.bank) noteBank();
}

// The bank the plug-in holds in memory, which may differ from its file (another instance saved over it): the editor
// shows and saves what the plug-in plays, unless the file moved since the plug-in's bank was made (its basis says).
// A bank it cannot take leaves this process's own to be sent.
void EditorProcess::takeBank(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> own;
    currentBank(&own);
    if (!std::equal(own.begin(), own.end(), file.begin(), file.end())) {
        editor_calls::BankBytes bytes{file.data(), static_cast<std::int32_t>(file.size()),
                                      nextBankBasis ? &*nextBankBasis : nullptr};
        if (!call(editor_calls::adoptBank, &bytes)) return;
        std::fprintf(stderr, "TormalinII_editor: taking the plug-in's bank (%zu bytes)\n", file.size());
    }
    noteBank();
}

void EditorProcess::watchView() {
    const auto now = std::chrono::steady_clock::now();
    if (!resting && now - lastViewLook < kViewLookPeriod) return;
    lastViewLook = now;
    const bool seen = view.viewable();
    // A host may map its window only after the open: until it is first seen, the editor works as when seen.
    seenOnce = seenOnce || seen;
    if (!seenOnce || seen != resting) return;
    if (seen)
        wake();
    else if (pluginAnswersAsks)
        rest();
    else
        keepWorkingHidden();
}

// A plug-in that does not answer asks sends its state only for host loads: MIDI reaches this process through the ring
// alone, so the editor goes on reading it while hidden.
void EditorProcess::keepWorkingHidden() {
    if (olderPluginLogged) return;
    std::fprintf(stderr,
                 "TormalinII_editor: the plug-in is older than the editor and does not answer asks for its state; "
                 "the editor goes on working while the host's window is hidden\n");
    olderPluginLogged = true;
}

void EditorProcess::rest() {
    if (!stateAsked) {
        collectEdits();
        sendChanges();  // what the editor changed before the host hid it
    }
    resting = true;
    heldState.clear();
    restingSince = std::chrono::steady_clock::now();
    turnsBeforeRest = toolkitTurns;
    std::fprintf(stderr, "TormalinII_editor: the host's window is hidden; the editor rests\n");
}

// Only beside a plug-in that answers asks does the editor rest. What the plug-in played meanwhile is not known here:
// the ring's records are skipped; the state the plug-in was set to (by the host or by MIDI) is asked for and taken
// before any edit goes.
void EditorProcess::wake() {
    resting = false;
    const std::chrono::duration<double> rested = std::chrono::steady_clock::now() - restingSince;
    std::fprintf(stderr,
                 "TormalinII_editor: the host's window is shown after %.1f s hidden, %lu toolkit turns "
                 "meanwhile; taking the plug-in's state\n",
                 rested.count(), toolkitTurns - turnsBeforeRest);
    if (ring && !ring->skipUnread()) {
        std::fprintf(stderr, "TormalinII_editor: the audio ring is damaged; the displays stop\n");
        ring = nullptr;
    }
    stateAsked = true;
    send(Kind::stateWanted, {});
}

std::vector<std::uint8_t> EditorProcess::currentChunk() {
    void* data = nullptr;
    const intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
}

editor_link::ProgramChoice EditorProcess::currentProgram() {
    editor_link::ProgramChoice choice{-1, -1};
    call(editor_calls::programState, &choice);
    return choice;
}

editor_calls::BankState EditorProcess::currentBank(std::vector<std::uint8_t>* file, editor_link::BankBasis* basis) {
    editor_calls::BankState bank{-1, 0, file, basis};
    call(editor_calls::bankState, &bank);
    return bank;
}

void EditorProcess::noteBank() {
    const editor_calls::BankState bank = currentBank(nullptr);
    knownBank = {bank.bank, bank.revision};
}

// The plug-in keeps the bank in memory and does not write it: the stored programs go with each change, so that a
// program change there loads what was saved here. A bank the link cannot take now is left out, not sent later: the
// plug-in reads the bank file this process wrote. The bank's basis goes before it: the plug-in reads the file instead
// when the file moved since (a later save here or another instance's).
void EditorProcess::sendBankWhenChanged() {
    const editor_calls::BankState bank = currentBank(nullptr);
    if (bank.bank == knownBank.bank && bank.revision == knownBank.revision) return;
    std::vector<std::uint8_t> file;
    editor_link::BankBasis basis{};
    const editor_calls::BankState written = currentBank(&file, &basis);
    knownBank = {written.bank, written.revision};
    if (file.empty()) return;
    const editor_link::LinkEnd::Refusal refusal = link.refusalOf(file.size());
    if (refusal == editor_link::LinkEnd::Refusal::none) {
        send(Kind::bankBasis, editor_link::bytesOf(basis));
        send(Kind::bank, file);
    } else {
        logBankLeftOut(file.size(), refusal);
    }
}

void EditorProcess::logBankLeftOut(std::size_t bytes, editor_link::LinkEnd::Refusal refusal) {
    if (bankLeftOutLogged) return;
    std::fprintf(stderr,
                 "TormalinII_editor: the bank (%zu bytes) is left out of the link, %s: the plug-in reads the bank "
                 "file; later banks left out are not logged\n",
                 bytes, editor_link::LinkEnd::describe(refusal));
    bankLeftOutLogged = true;
}

// The levels the chunk holds go as level edits where they differ from what the plug-in holds (the automatic levels
// change them without an edit of their own).
void EditorProcess::sendLevelsWhereChanged(std::span<const std::uint8_t> now) {
    ChunkLevels was{};
    ChunkLevels is{};
    if (!chunkLevels(known, was) || !chunkLevels(now, is)) return;
    const auto sendLevel = [this](int id, float value) {
        const editor_link::ParameterEdit edit{-1, id, editor_link::ParameterEdit::real, value, 0};
        send(Kind::parameter, editor_link::bytesOf(edit));
    };
    if (std::memcmp(&was.input, &is.input, sizeof is.input) != 0) sendLevel(kInputLevelId, is.input);
    if (std::memcmp(&was.output, &is.output, sizeof is.output) != 0) sendLevel(kOutputLevelId, is.output);
}

void EditorProcess::collectEdits() {
    editor_link::ParameterEdit taken[kMaxEditsPerLook];
    for (;;) {
        editor_calls::EditList list{taken, kMaxEditsPerLook, 0};
        call(editor_calls::takeEdits, &list);
        for (std::int32_t k = 0; k < list.count; ++k) {
            edits.push_back(taken[k]);
            if (taken[k].position >= 0)
                editedPositions.insert(taken[k].position);
            else
                levelsEdited = true;
        }
        if (list.count < kMaxEditsPerLook) return;
    }
}

// The bank first, then the program as numbers, which the plug-in takes without loading its chain: the chain follows
// every program frame (a plug-in that holds it already loads nothing; an older one loads the program first, from a
// bank that may not hold it). Without a program change, edits and levels go as edits, anything else as the chunk.
void EditorProcess::sendChanges() {
    lastLook = std::chrono::steady_clock::now();
    sendBankWhenChanged();
    std::vector<std::uint8_t> now = currentChunk();
    const editor_link::ProgramChoice program = currentProgram();
    if (!sameChoice(program, knownProgram)) {
        sendAnswering(Kind::program, editor_link::bytesOf(program));
        sendAnswering(Kind::chunk, now);
    } else if (chunkDiffersOnlyInEdits(known, now, editedPositions, true)) {
        for (const editor_link::ParameterEdit& edit : edits) send(Kind::parameter, editor_link::bytesOf(edit));
        sendLevelsWhereChanged(now);
    } else if (now != known) {
        sendAnswering(Kind::chunk, now);
    }
    known.swap(now);
    knownProgram = program;
    edits.clear();
    editedPositions.clear();
    levelsEdited = false;
}

void EditorProcess::acceptCurrentState() {
    collectEdits();
    edits.clear();
    editedPositions.clear();
    levelsEdited = false;
    known = currentChunk();
    knownProgram = currentProgram();
    lastLook = std::chrono::steady_clock::now();
}

void EditorProcess::askHostToFit(int width, int height) {
    const editor_link::WindowSize size{width, height};
    send(Kind::sizeWindow, editor_link::bytesOf(size));
}

bool EditorProcess::playRing() {
    if (!ring) return false;
    bool midiPlayed = false;
    EditorAudioRing::Record next{};
    for (;;) {
        const EditorAudioRing::ReadStatus status = ring->read(next, record);
        if (status == EditorAudioRing::ReadStatus::empty) break;
        if (status == EditorAudioRing::ReadStatus::fault) {
            std::fprintf(stderr, "TormalinII_editor: the audio ring is damaged; the displays stop\n");
            ring = nullptr;
            break;
        }
        if (next.kind == EditorAudioRing::RecordKind::midi) {
            EditorAudioRing::MidiEvent event{};
            if (!editor_link::readRecord(next.payload, event) || midi.size() >= kMaxMidiPerBlock) continue;
            // What the editor changed goes out before the MIDI changes this process in step with the plug-in.
            if (!midiPlayed) sendChanges();
            midiPlayed = true;
            VstMidiEvent copy{};
            copy.type = kVstMidiType;
            copy.byteSize = sizeof(VstMidiEvent);
            copy.deltaFrames = event.deltaFrames;
            std::memcpy(copy.midiData, event.bytes, sizeof copy.midiData);
            midi.push_back(copy);
            continue;
        }
        if (next.kind == EditorAudioRing::RecordKind::audio) playAudio(next.payload);
    }
    deliverMidi();
    return midiPlayed;
}

void EditorProcess::playAudio(std::span<const std::uint8_t> payload) {
    EditorAudioRing::AudioHead head{};
    if (payload.size() < sizeof head) return;
    std::memcpy(&head, payload.data(), sizeof head);
    if (head.channels < 1 || head.channels > EditorAudioRing::kMaxChannels || head.frames < 1 ||
        head.frames > EditorAudioRing::kMaxFramesPerRecord ||
        payload.size() != sizeof head + sizeof(float) * static_cast<std::size_t>(head.channels * head.frames))
        return;
    if (head.sampleRate != rate && head.sampleRate > 0.0f && std::isfinite(head.sampleRate)) {
        rate = head.sampleRate;
        dispatch(effMainsChanged, 0, 0);
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(effMainsChanged, 0, 1);
    }
    deliverMidi();
    const auto count = static_cast<std::size_t>(head.frames);
    float* inputs[EditorAudioRing::kMaxChannels];
    float* outputs[EditorAudioRing::kMaxChannels];
    for (int c = 0; c < EditorAudioRing::kMaxChannels; ++c) {
        played[c].resize(count);
        silence[c].resize(count);
        const int source = std::min(c, head.channels - 1);
        std::memcpy(played[c].data(), payload.data() + sizeof head + sizeof(float) * count * source,
                    sizeof(float) * count);
        inputs[c] = played[c].data();
        outputs[c] = silence[c].data();
    }
    effect.processReplacing(&effect, inputs, outputs, head.frames);
}

void EditorProcess::deliverMidi() {
    if (midi.empty()) return;
    eventList.assign(offsetof(VstEvents, events) + sizeof(VstEvent*) * midi.size(), 0);
    auto* events = reinterpret_cast<VstEvents*>(eventList.data());
    events->numEvents = static_cast<std::int32_t>(midi.size());
    for (std::size_t k = 0; k < midi.size(); ++k) events->events[k] = reinterpret_cast<VstEvent*>(&midi[k]);
    dispatch(effProcessEvents, 0, 0, events);
    midi.clear();
}

}  // namespace tmn
