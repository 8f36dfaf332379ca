#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/state/bank_basis.h"
#include "platform/vst2_interface.h"
#include "plugin/editor_audio_ring.h"
#include "plugin/editor_link_end.h"
#include "plugin/editor_link_frames.h"

class qwxVSTWrapper;

namespace tmn {

// The effect's editor in a process of its own (`TormalinII_editor` beside the plug-in), for hosts whose GUI holds
// GTK 2. The editor process loads the plug-in by itself and opens the editor in the host's window; a socket pair
// carries framed messages both ways, and a ring in shared memory carries what the engine plays, so that the editor's
// meters show the same. The link is read and written on the host's GUI thread only, never blocking; the audio
// thread only copies into the ring. What reaches the engine holds the effect's entry lock, frame by frame; the host is
// asked to size its window without it. A process that ends or fails is logged and reaped; the next open starts another.
class EditorProcessClient {
public:
    explicit EditorProcessClient(qwxVSTWrapper& effect);
    // Closes the editor and reaps its process (SIGKILL after 1 s). Host's GUI thread.
    ~EditorProcessClient();
    EditorProcessClient(const EditorProcessClient&) = delete;
    EditorProcessClient& operator=(const EditorProcessClient&) = delete;

    // Starts the editor process for the host's window (a second open first closes); false, logged, when it cannot or
    // when the link ended inside the open. Host's GUI thread (effEditOpen).
    bool open(void* window, const std::string& executable);
    // Sends close, shuts the link and reaps the process, at once or at a later idle. Host's GUI thread.
    void close();
    // Reads and applies what the editor process sent, sends what waits, reaps ended processes. Host's GUI thread.
    void idle();
    bool isOpen() const { return child > 0; }
    // The editor's size as the editor process measured it; 0 until it told.
    int width() const { return measuredWidth; }
    int height() const { return measuredHeight; }

    // The host set the state (a chunk or a program): a choice is counted, and the next idle sends the state to the
    // editor process, once no earlier state waits in the link's queue. Any thread, after the engine took the state.
    void noteStateSetByHost() noexcept;
    // What the engine plays, for the editor's displays. Audio thread: copies only, dropped when the ring is full.
    void feedAudio(const float* const* inputs, int channels, int frames) noexcept;
    // A program change among the events is a choice as the host's, its state sent once the engine has loaded it.
    // The host's event thread, after the engine took the event.
    void feedMidi(const VstMidiEvent& event) noexcept;

    // The plug-in's end of the link, for a look at its queue. Host's GUI thread.
    const editor_link::LinkEnd& linkEnd() const { return link; }

    // The most frames one idle call handles (a chunk each costs a state load); the rest waits for the next.
    static constexpr int kMaxFramesPerIdle = 64;
    // The shortest time between two answers to the editor process's asks for the state.
    static constexpr std::chrono::milliseconds kAskSpacing{250};

private:
    bool makeRing();
    bool spawn(void* window, const std::string& executable, int childEnd);
    void send(editor_link::Kind kind, std::span<const std::uint8_t> payload);
    void sendBank();
    void sendState();
    // Sends the state for an ask or a host load when one is due and no earlier state waits in the link's queue.
    void answerWhenDue();
    bool stateInQueue() const { return link.queuedSoFar() - link.waitingBytes() < stateEnd; }
    void flush();
    void readLink();
    void handle(const editor_link::FrameReader::Frame& frame);
    // Whether the engine's chunk is these bytes.
    bool holdsState(std::span<const std::uint8_t> chunk);
    // Whether a program or chunk frame of the editor process was made on a state older than the host's or MIDI's last
    // choice: it is then dropped (logged), and the state of that choice, on its way to the editor, puts it in step.
    // An editor that names no state (of an older build) is taken at its word.
    bool madeBeforeLastChoice(const char* what);
    // Closes the link after a fault and kills the editor process; logged with the reason.
    void endLink(const char* reason);
    void watchChild();
    void logEnded(int status) const;
    void reapEnded(bool waitForAll);

    struct Ending {
        pid_t pid;                                       // a process sent close
        std::chrono::steady_clock::time_point deadline;  // SIGKILL after this
    };

    qwxVSTWrapper& effect;                  // the owning effect
    pid_t child = -1;                       // the running editor process
    editor_link::LinkEnd link;              // the plug-in's end of the socket pair
    std::vector<Ending> ending;             // processes closed and not yet reaped
    int ringFile = -1;                      // the ring's memory file, made at the first open, kept with the effect
    void* ringMemory = nullptr;             // its mapping
    std::size_t ringBytes = 0;              // the mapping's size
    EditorAudioRing::Writer ring;           // laid out in ringMemory
    std::atomic<bool> feeding{false};       // the audio thread writes into the ring
    std::atomic<bool> stateToSend{false};   // the host set a chunk or program since the state was last sent
    std::atomic<std::uint32_t> choices{0};  // the programs and chunks the host and MIDI chose: the state's number
    bool editorNamesStates = false;         // the editor process sent an answering frame on this link
    std::uint32_t editorAnswering = 0;      // the state number its frames since its last answering frame were made on
    bool stateAsked = false;                // the editor process asked for the state since it was last sent
    std::chrono::steady_clock::time_point lastAskAnswered;  // when the state last went for an ask
    std::uint64_t stateEnd = 0;                             // the link's queued bytes up to the end of the last state
    bool floodLogged = false;                               // this editor process sent more than an idle call takes
    bool framesLeft = false;                                // the last idle call left whole frames in the link's reader
    BankBasis nextBankBasis;                                // what the next bank frame stands for, as the editor said
    int measuredWidth = 0;
    int measuredHeight = 0;
};

}  // namespace tmn
