/*
 * Runs the plug-in's editor as a child process and keeps it in step with the engine. open makes a
 * shared-memory ring for audio and MIDI and a socket pair for the link, then spawns the executable
 * with them on descriptors 3 and 4. Under the entry lock it sends the setup, the bank and the
 * engine's state. idle then reads the link in bounded portions, applies the frames to the engine,
 * answers state asks with spacing and watches the child. The audio thread writes through feedAudio
 * and feedMidi only while feeding is set. Each child that is closed or dropped waits in ending
 * until it is reaped, or is killed at its deadline.
 */
#include "plugin/editor_process_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "plugin/editor_bank_basis.h"
#include "plugin/editor_parameter_edits.h"
#include "plugin/vst_wrapper.h"

extern char** environ;

namespace tmn {
namespace {

using editor_link::Kind;

constexpr std::uint32_t kRingCapacity = 1u << 20;  // about 2.7 s of stereo at 48 kHz
constexpr int kChildLinkFd = 3;                    // the editor process's end of the link
constexpr int kChildRingFd = 4;                    // the ring's memory file there
constexpr int kFirstSpareFd = 10;                  // the plug-in's copies sit above the two, so dup2 never overlaps
constexpr auto kKillAfter = std::chrono::seconds(1);
constexpr auto kCloseWait = std::chrono::milliseconds(100);  // effEditClose waits this long for a quick exit

// A copy of fd at kFirstSpareFd or above, close-on-exec; the original is closed.
int movedHigh(int fd) {
    // F_DUPFD_CLOEXEC takes the lowest free descriptor at or above 10. If it fails, -1 comes back
    // and fd is closed anyway, so callers check for a negative result.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstSpareFd);
    ::close(fd);
    return moved;
}

// The host's environment without LD_PRELOAD: what a host preloads (GTK 2 among it) is not the editor's.
std::vector<char*> editorEnvironment() {
    // The vector holds pointers into the host's own environ, not copies, and must live until
    // posix_spawn returns.
    std::vector<char*> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0) entries.push_back(*entry);
    entries.push_back(nullptr);
    return entries;
}

std::string describeStatus(int status) {
    char text[64];
    // A normal exit with code 3 gives "exit status 3"; death by SIGKILL gives "signal 9".
    if (WIFEXITED(status))
        std::snprintf(text, sizeof text, "exit status %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "signal %d", WTERMSIG(status));
    else
        std::snprintf(text, sizeof text, "status 0x%x", status);
    return text;
}

}  // namespace

EditorProcessClient::EditorProcessClient(qwxVSTWrapper& owner) : effect(owner) {}

EditorProcessClient::~EditorProcessClient() {
    close();
    reapEnded(true);
    // Feeding is cleared before the ring is unmapped, so feedAudio, which checks it first, stops
    // writing into it.
    feeding.store(false, std::memory_order_release);
    if (ringMemory) munmap(ringMemory, ringBytes);
    if (ringFile >= 0) ::close(ringFile);
}

bool EditorProcessClient::makeRing() {
    // The ring and its memfd are made once and reused by every later open; ringFile stays open so
    // each spawn can hand it on.
    if (ring.isLaidOut()) return true;
    const int file = memfd_create("TormalinII_editor_ring", MFD_CLOEXEC);
    if (file < 0) return false;
    // The file is moved above descriptor 10 so that the child's dup2 onto 4 cannot land on it.
    ringFile = movedHigh(file);
    ringBytes = EditorAudioRing::mappedBytes(kRingCapacity);
    if (ringFile < 0 || ftruncate(ringFile, static_cast<off_t>(ringBytes)) != 0) return false;
    void* memory = mmap(nullptr, ringBytes, PROT_READ | PROT_WRITE, MAP_SHARED, ringFile, 0);
    if (memory == MAP_FAILED) return false;
    ringMemory = memory;
    return ring.create(ringMemory, kRingCapacity);
}

bool EditorProcessClient::open(void* window, const std::string& executable) {
    TRACE_SCOPE("EditorProcessClient::open");
    // Any previous child is closed first; reapEnded(false) collects children that have already
    // ended, without waiting.
    close();
    reapEnded(false);
    if (!window) return false;
    if (!makeRing()) {
        pbLog(LogLevel::Error, "The editor process's audio ring cannot be made: %s", std::strerror(errno));
        return false;
    }
    ring.skipUnread();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        pbLog(LogLevel::Error, "The editor process's link cannot be made: %s", std::strerror(errno));
        return false;
    }
    const int ownEnd = movedHigh(ends[0]);
    const int childEnd = movedHigh(ends[1]);
    const bool started = ownEnd >= 0 && childEnd >= 0 && spawn(window, executable, childEnd);
    // The child's end is closed here even after a successful spawn. Only the child then holds it,
    // and its exit shows up as a closed link.
    if (childEnd >= 0) ::close(childEnd);
    if (!started) {
        if (ownEnd >= 0) ::close(ownEnd);
        return false;
    }
    link.adopt(ownEnd);
    floodLogged = false;
    framesLeft = false;
    nextBankBasis = {};
    measuredWidth = measuredHeight = 0;
    {
        const auto hold = effect.holdEntries();
        // This must be the first frame: it tells the editor this plug-in answers stateWanted
        // frames.
        send(Kind::answersStateWanted, {});
        const editor_link::Setup setup{effect.getEngine()->getSampleRate(), effect.getBlockSize()};
        send(Kind::setup, editor_link::bytesOf(setup));
        // The bank is reread before sendBank so the bank file sent matches the engine's current
        // bank.
        effect.getEngine()->rereadBankIfChanged();
        sendBank();
        // A host load flagged before this point is covered by the state sent below. The ask
        // bookkeeping starts fresh for this child.
        stateToSend.store(false, std::memory_order_relaxed);
        editorNamesStates = false;
        stateAsked = false;
        lastAskAnswered = {};
        sendState();
    }
    flush();
    // A flush that finds the link closed or broken runs endLink, which sets child to -1.
    if (child <= 0) return false;  // the link ended: logged, the process killed
    feeding.store(true, std::memory_order_release);
    return true;
}

// A bank the link cannot take is left out and the link stays up: the editor process reads the bank file itself. Its
// basis goes before it.
void EditorProcessClient::sendBank() {
    const std::vector<std::uint8_t> file = effect.getEngine()->currentBankFile();
    // Only a file the link accepts as a whole is sent; any refusal just logs and keeps the link.
    const editor_link::LinkEnd::Refusal refusal = link.refusalOf(file.size());
    if (refusal == editor_link::LinkEnd::Refusal::none) {
        send(Kind::bankBasis, editor_link::bytesOf(linkRecordOf(effect.getEngine()->bankBasis())));
        send(Kind::bank, file);
        return;
    }
    pbLog(LogLevel::Warning,
          "The bank (%zu bytes) is left out of the editor process's link, %s: the editor process reads the bank file",
          file.size(), editor_link::LinkEnd::describe(refusal));
}

bool EditorProcessClient::spawn(void* window, const std::string& executable, int childEnd) {
    char windowText[32];
    // The window handle's numeric value is written in decimal as the X11 id. At 541, windowText +
    // 9 skips the 9 characters of "--window=".
    std::snprintf(windowText, sizeof windowText, "--window=%lu",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    // These fixed texts must agree with kChildLinkFd and kChildRingFd.
    char linkText[] = "--link=3";
    char ringText[] = "--ring=4";
    // argv needs non-const char*, hence the mutable copy of the path.
    std::string path = executable;
    char* argv[] = {path.data(), linkText, ringText, windowText, nullptr};
    std::vector<char*> environment = editorEnvironment();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kChildLinkFd);
    posix_spawn_file_actions_adddup2(&actions, ringFile, kChildRingFd);
    // Every descriptor from 5 up is closed in the child, so the host's descriptors, including any
    // opened without close-on-exec, stay out of it.
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildRingFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    // An empty mask and default dispositions for every signal keep the host's blocked or ignored
    // signals out of the editor. The editor sets SIGPIPE to ignored again itself.
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pbLog(LogLevel::Error, "The editor process %s cannot be started: %s", path.c_str(), std::strerror(error));
        return false;
    }
    child = pid;
    pbLog(LogLevel::Status, "The editor process %d started for window %s", static_cast<int>(pid), windowText + 9);
    return true;
}

void EditorProcessClient::send(Kind kind, std::span<const std::uint8_t> payload) {
    // Only an overfull queue ends the link here; a closed or broken link is found by flush.
    if (link.send(kind, payload) == editor_link::LinkEnd::State::overfull)
        endLink("it does not take what is sent to it");
}

// The program first: the editor process loads it, then takes the chunk as the state of that program. The number
// goes before them (an older editor skips it).
void EditorProcessClient::sendState() {
    // The number goes first so the editor can name the state it later answers;
    // madeBeforeLastChoice compares that name with choices.
    const editor_link::StateNumber number{choices.load(std::memory_order_acquire)};
    send(Kind::stateNumber, editor_link::bytesOf(number));
    const editor_link::ProgramChoice choice = programChoiceOf(*effect.getEngine());
    send(Kind::program, editor_link::bytesOf(choice));
    std::vector<std::uint8_t> chunk;
    effect.getEngine()->getChunk(chunk);
    send(Kind::chunk, chunk);
    // stateEnd records the queue position just after the chunk; stateInQueue uses it.
    stateEnd = link.queuedSoFar();
}

// One state at most waits in the link's queue: what is asked or loaded meanwhile is sent once it has left, as the state
// is then. Asks are answered kAskSpacing apart at the most, the last of a burst too; host loads at once. Any state sent
// answers the asks before it.
void EditorProcessClient::answerWhenDue() {
    if (child <= 0 || stateInQueue()) return;
    // A program change from MIDI waits for the engine's service: its state goes once it is loaded.
    if (stateToSend.load(std::memory_order_acquire) && effect.getEngine()->hasRequestsWithoutGui()) return;
    const auto now = std::chrono::steady_clock::now();
    // Asks that arrive within kAskSpacing of the last answer wait. A whole burst then gets one
    // answer once the spacing has run, since stateAsked stays set.
    const bool askDue = stateAsked && now - lastAskAnswered >= kAskSpacing;
    // The exchange clears the flag in one step, so a host load noted after it stays set for a
    // later call.
    const bool hostLoaded = stateToSend.exchange(false, std::memory_order_acq_rel);
    if (!askDue && !hostLoaded) return;
    sendState();
    // The state sent answers every ask made before it, and the spacing runs from it.
    stateAsked = false;
    lastAskAnswered = now;
}

void EditorProcessClient::flush() {
    const editor_link::LinkEnd::State state = link.flush();
    if (state == editor_link::LinkEnd::State::closed) endLink("it closed its link");
    if (state == editor_link::LinkEnd::State::broken) endLink("its link is broken");
}

void EditorProcessClient::close() {
    if (child <= 0) return;
    feeding.store(false, std::memory_order_release);
    link.send(Kind::close, {});
    link.flush();
    link.close();
    // The child gets kKillAfter to end by itself. The loop below reaps a quick exit within
    // kCloseWait, polling every 5 ms; otherwise reapEnded kills it at the deadline.
    ending.push_back({child, std::chrono::steady_clock::now() + kKillAfter});
    child = -1;
    const auto until = std::chrono::steady_clock::now() + kCloseWait;
    do {
        reapEnded(false);
        if (ending.empty()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
}

void EditorProcessClient::idle() {
    reapEnded(false);
    if (child <= 0) return;
    readLink();
    flush();  // a state that leaves the queue now makes room for the next
    {
        const auto hold = effect.holdEntries();
        answerWhenDue();
    }
    // Sends whatever answerWhenDue queued during this call.
    flush();
    watchChild();
}

// Bounded work per idle call: at most the link's share of bytes is read and kMaxFramesPerIdle frames are handled.
// Frames left whole in the reader are handled at the next call before anything more is read.
void EditorProcessClient::readLink() {
    using editor_link::LinkEnd;
    // While frames are left over, nothing new is received, so the backlog is handled first.
    const LinkEnd::State state = framesLeft ? LinkEnd::State::open : link.receive();
    if (link.receiveFilledItsShare() && !floodLogged) {
        pbLog(LogLevel::Warning,
              "The editor process %d sends more than %zu bytes between idle calls; the rest waits for later ones",
              static_cast<int>(child), LinkEnd::kMaxReceivedPerCall);
        floodLogged = true;
    }
    framesLeft = false;
    editor_link::FrameReader::Frame frame{};
    for (int handled = 0;; ++handled) {
        if (handled == kMaxFramesPerIdle) {
            framesLeft = true;
            return;
        }
        const auto status = link.frames().next(frame);
        if (status == editor_link::FrameReader::Status::needMore) break;
        if (status == editor_link::FrameReader::Status::fault) {
            pbLog(LogLevel::Error, "The editor process sent a frame of %u bytes, over the limit of %u",
                  link.frames().faultLength(), editor_link::kMaxPayload);
            endLink("it sent a bad frame");
            return;
        }
        handle(frame);
        // A frame may have ended the link; nothing more is read from it then.
        if (child <= 0) return;
    }
    // The closed or broken state is acted on only after the last frames were handled, so what the
    // child sent before closing still takes effect.
    if (state == LinkEnd::State::closed) endLink("it closed its link");
    if (state == LinkEnd::State::broken) endLink("its link is broken");
}

// The kinds that reach the engine hold the entry lock; the size goes to the host without it.
void EditorProcessClient::handle(const editor_link::FrameReader::Frame& frame) {
    qwxGenericNative& engine = *effect.getEngine();
    std::unique_lock<std::recursive_mutex> hold;
    if (static_cast<Kind>(frame.kind) != Kind::sizeWindow) hold = effect.holdEntries();
    switch (static_cast<Kind>(frame.kind)) {
    case Kind::chunk:
        // An empty chunk is ignored. A chunk made on an outdated state is dropped, and one equal
        // to the playing chain is not loaded.
        if (!frame.payload.empty() && !madeBeforeLastChoice("chain") && !holdsState(frame.payload))
            engine.setChunk(frame.payload.data(), static_cast<int>(frame.payload.size()), true);
        return;
    case Kind::bankBasis:
        if (editor_link::BankBasis record{}; editor_link::readRecord(frame.payload, record))
            nextBankBasis = basisOf(record);
        return;
    case Kind::bank:
        // The basis from the preceding bankBasis frame is used once and reset, so a bank frame
        // with no basis of its own gets an empty BankBasis.
        engine.adoptBank(frame.payload, std::exchange(nextBankBasis, BankBasis{}));
        return;
    case Kind::parameter:
        if (editor_link::ParameterEdit edit{}; editor_link::readRecord(frame.payload, edit))
            applyParameterEdit(engine, edit);
        return;
    case Kind::program:
        if (editor_link::ProgramChoice choice{};
            editor_link::readRecord(frame.payload, choice) && !madeBeforeLastChoice("program"))
            takeProgramChoice(engine, choice);
        return;
    case Kind::answering:
        if (editor_link::StateNumber number{}; editor_link::readRecord(frame.payload, number)) {
            // Until the first answering frame arrives, madeBeforeLastChoice never drops anything.
            editorNamesStates = true;
            editorAnswering = number.number;
        }
        return;
    case Kind::opened:
        if (editor_link::Opened opened{}; editor_link::readRecord(frame.payload, opened) && !opened.answer)
            pbLog(LogLevel::Error, "The editor process could not open the editor in the host's window");
        return;
    case Kind::sizeWindow:
        if (editor_link::WindowSize size{}; editor_link::readRecord(frame.payload, size) && size.width > 0 &&
                                            size.height > 0 && size.width <= 32767 && size.height <= 32767) {
            measuredWidth = size.width;
            measuredHeight = size.height;
            effect.callHost(audioMasterSizeWindow, size.width, size.height);
        }
        return;
    case Kind::stateWanted:
        stateAsked = true;
        return;
    default:
        return;  // a kind this plug-in does not know
    }
}

// A chain equal to the one playing is not loaded again: no rebuild, no gap in the audio.
bool EditorProcessClient::holdsState(std::span<const std::uint8_t> chunk) {
    std::vector<std::uint8_t> own;
    effect.getEngine()->getChunk(own);
    // The four-iterator std::equal also compares lengths, so a shorter chunk with the same prefix
    // does not match.
    return std::equal(own.begin(), own.end(), chunk.begin(), chunk.end());
}

bool EditorProcessClient::madeBeforeLastChoice(const char* what) {
    const std::uint32_t last = choices.load(std::memory_order_acquire);
    // With choices at 5 and the editor answering state 4, the frame is dropped and logged; if it
    // answers 5, it is taken.
    if (!editorNamesStates || editorAnswering == last) return false;
    pbLog(LogLevel::Status,
          "The editor process's %s is dropped: it was made on state %u, and the host or MIDI chose state %u since",
          what, editorAnswering, last);
    return true;
}

void EditorProcessClient::endLink(const char* reason) {
    if (child <= 0) return;
    feeding.store(false, std::memory_order_release);
    link.close();
    int status = 0;
    // A child that has already exited is logged with its status. One still running is killed and
    // queued so a later reapEnded collects it.
    if (waitpid(child, &status, WNOHANG) == child) {
        logEnded(status);
    } else {
        pbLog(LogLevel::Warning, "The editor process %d is closed, %s; the next editor open starts a new one",
              static_cast<int>(child), reason);
        kill(child, SIGKILL);
        ending.push_back({child, std::chrono::steady_clock::now() + kKillAfter});
    }
    child = -1;
}

void EditorProcessClient::logEnded(int status) const {
    pbLog(LogLevel::Warning, "The editor process %d ended (%s); the next editor open starts a new one",
          static_cast<int>(child), describeStatus(status).c_str());
}

void EditorProcessClient::watchChild() {
    if (child <= 0) return;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != child) return;
    logEnded(status);
    feeding.store(false, std::memory_order_release);
    link.close();
    child = -1;
}

void EditorProcessClient::reapEnded(bool waitForAll) {
    for (auto it = ending.begin(); it != ending.end();) {
        int status = 0;
        pid_t done = waitpid(it->pid, &status, WNOHANG);
        // With waitForAll, each child is polled every 5 ms until it ends or its deadline passes.
        while (done == 0 && waitForAll && std::chrono::steady_clock::now() < it->deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            done = waitpid(it->pid, &status, WNOHANG);
        }
        // Past the deadline the child gets SIGKILL and a blocking waitpid, which returns once the
        // kill has taken effect.
        if (done == 0 && std::chrono::steady_clock::now() >= it->deadline) {
            pbLog(LogLevel::Warning, "The editor process %d did not end after close: killed",
                  static_cast<int>(it->pid));
            kill(it->pid, SIGKILL);
            done = waitpid(it->pid, &status, 0);
        }
        // A waitpid result of -1, for instance a child already reaped, also removes the entry.
        it = done == 0 ? it + 1 : ending.erase(it);
    }
}

void EditorProcessClient::feedAudio(const float* const* inputs, int channels, int frames) noexcept {
    if (!feeding.load(std::memory_order_acquire) || !inputs) return;
    // One null channel pointer skips the whole block rather than writing part of it.
    for (int c = 0; c < channels; ++c)
        if (!inputs[c]) return;
    ring.writeAudio(inputs, channels, frames, effect.getEngine()->getSampleRate());
}

void EditorProcessClient::noteStateSetByHost() noexcept {
    // choices is counted even while no editor runs, so the numbers keep rising across children.
    choices.fetch_add(1, std::memory_order_acq_rel);
    stateToSend.store(true, std::memory_order_release);
}

void EditorProcessClient::feedMidi(const VstMidiEvent& event) noexcept {
    constexpr int kProgramChangeStatus = 0xC0;
    // The high nibble 0xC0 matches a program change on any of the 16 channels. It is counted
    // before the feeding check, so a change made while no editor is fed still marks the state to
    // send.
    if ((static_cast<std::uint8_t>(event.midiData[0]) & 0xF0) == kProgramChangeStatus) noteStateSetByHost();
    if (!feeding.load(std::memory_order_acquire)) return;
    EditorAudioRing::MidiEvent copy{event.deltaFrames, {}};
    std::memcpy(copy.bytes, event.midiData, sizeof copy.bytes);
    ring.writeMidi(copy);
}

}  // namespace tmn
