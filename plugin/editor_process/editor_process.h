#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/vst2_interface.h"
#include "plugin/editor_audio_ring.h"
#include "plugin/editor_link_end.h"
#include "plugin/editor_link_frames.h"
#include "plugin/editor_process/host_window_view.h"
#include "plugin/editor_process_calls.h"

namespace tmn {

// The editor process's work: an effect of the plug-in made in this process, its editor opened in the host's window,
// kept in step with the plug-in through the link. What the plug-in's engine plays arrives through the ring and runs
// through this effect (output discarded), so the editor's meters, tuners and analysers show the same. Edits made in
// the editor go back as parameter edits (the levels among them), the bank and program with the chain after them, or,
// for anything else, the whole chunk; a program or chunk names the plug-in's state it was made on, so that the
// plug-in drops one the host or MIDI overtook. While the host's
// window cannot be seen (a host that hides its plug-in window instead of closing the editor), the process does no
// audio or display work: it reads only the link; seen again, it takes the plug-in's state before it sends any edit.
// Beside a plug-in that does not answer asks for its state, it goes on working while hidden. A state equal to this
// process's own is not loaded again. One thread.
class EditorProcess {
public:
    EditorProcess(AEffect& effect, int link, EditorAudioRing::Reader* ring, unsigned long window);

    // Runs until the plug-in closes the link or sends close; answers the exit status.
    int run();
    // The link, the edits and the ring, also while a dialog's modal loop runs (from a GLib timer then). Ends the
    // process at once when the plug-in sent close or the link ended.
    void service();
    // audioMasterSizeWindow of the effect: the host is asked through the plug-in.
    void askHostToFit(int width, int height);
    float sampleRate() const { return rate; }
    std::int32_t blockSize() const { return frames; }

private:
    intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    intptr_t call(intptr_t which, void* ptr);
    bool waitForState();
    bool readLink(int timeoutMs);
    void handle(const editor_link::FrameReader::Frame& frame);
    void takeState(std::vector<std::uint8_t>& state);
    void takeProgram(editor_link::ProgramChoice choice);
    void takeBank(std::span<const std::uint8_t> file);
    // Whether program and chunk frames are taken now: not while resting (only beside a plug-in that answers asks).
    bool takesStateNow() const { return !resting; }
    std::vector<std::uint8_t> currentChunk();
    editor_link::ProgramChoice currentProgram();
    // The effect's bank: id and revision, and its file bytes into file when not null.
    editor_calls::BankState currentBank(std::vector<std::uint8_t>* file, editor_link::BankBasis* basis = nullptr);
    // The bank the plug-in now holds is this process's: the plug-in sent it, or named it in a program frame, or this
    // process sent it or left it out. Taking the plug-in's program and chain does not mark it.
    void noteBank();
    void sendBankWhenChanged();
    // Once per process: a bank was left out since the link could not take it.
    void logBankLeftOut(std::size_t bytes, editor_link::LinkEnd::Refusal refusal);
    void sendLevelsWhereChanged(std::span<const std::uint8_t> now);
    // Takes the parameter edits the effect kept since the last look.
    void collectEdits();
    // Sends what the editor changed since the plug-in's state was last known to match.
    void sendChanges();
    // Looks whether the host's window is seen, every kViewLookPeriod (at each turn while resting), and rests or wakes
    // the editor on a change.
    void watchView();
    void rest();
    void wake();
    // Beside a plug-in that does not answer asks, the hidden editor does not rest; said once.
    void keepWorkingHidden();
    // Runs the ring's records through the effect; true when MIDI was among them.
    bool playRing();
    void playAudio(std::span<const std::uint8_t> payload);
    // Hands the MIDI events held so far to the effect.
    void deliverMidi();
    // The plug-in changed its state by itself (the host, or MIDI both processes play): no edit to send back. A bank
    // change made meanwhile still goes.
    void acceptCurrentState();
    void send(editor_link::Kind kind, std::span<const std::uint8_t> payload);
    // The program or chunk frame after the plug-in's state it was made on: the plug-in drops it when the host or
    // MIDI chose since.
    void sendAnswering(editor_link::Kind kind, std::span<const std::uint8_t> payload);

    AEffect& effect;                      // this process's effect of the plug-in
    editor_link::LinkEnd link;            // to the plug-in
    EditorAudioRing::Reader* ring;        // from the plug-in's audio thread; null without one
    unsigned long window;                 // the host's window
    float rate = 48000.0f;                // the plug-in's sample rate
    std::int32_t frames = 1024;           // the plug-in's block size
    bool stateArrived = false;            // the first chunk came
    bool inService = false;               // service runs (a dialog opened inside it must not nest it)
    std::vector<std::uint8_t> heldState;  // a chunk from the plug-in the engine refused while a dialog is open
    bool ending = false;                  // close came, or the link takes nothing more
    std::vector<std::uint8_t> known;      // the chunk the plug-in holds, as far as this process knows
    editor_link::ProgramChoice knownProgram{-1, -1};  // the bank and program the plug-in holds
    std::uint32_t offeredState = 0;     // the number of the plug-in's state on its way (its last stateNumber frame)
    std::uint32_t heldStateNumber = 0;  // the number of heldState
    std::uint32_t takenState = 0;       // the number of the plug-in's state last taken, named before what this sends
    struct {
        std::int32_t bank;
        std::uint32_t revision;
    } knownBank{-1, 0};                                         // the bank the plug-in holds: this process's then
    std::vector<editor_link::ParameterEdit> edits;              // edits not yet sent
    std::set<int> editedPositions;                              // their modules' chain positions
    bool levelsEdited = false;                                  // an engine level among them
    std::chrono::steady_clock::time_point lastLook;             // the last chunk comparison
    std::vector<std::uint8_t> record;                           // the ring's current record
    std::vector<float> played[EditorAudioRing::kMaxChannels];   // the record's channels
    std::vector<float> silence[EditorAudioRing::kMaxChannels];  // the effect's discarded output
    std::vector<std::uint8_t> eventList;                        // a VstEvents record with room for the events
    std::vector<VstMidiEvent> midi;                             // MIDI events before the next audio record
    HostWindowView view;                                        // the host's window, asked whether it is seen
    bool seenOnce = false;                                      // the host's window was seen since the editor opened
    bool resting = false;            // the host's window is not seen: no ring reads, edits or editor idles
    bool stateAsked = false;         // seen again, the plug-in's state is asked for, not yet taken: no edits
    bool pluginAnswersAsks = false;  // the plug-in said it answers stateWanted; an older one does not
    bool olderPluginLogged = false;  // the line saying the plug-in is older was written
    bool bankLeftOutLogged = false;  // the line saying a bank was left out was written
    std::optional<editor_link::BankBasis> nextBankBasis;  // what the plug-in's next bank frame stands for
    std::chrono::steady_clock::time_point lastViewLook;   // the last look at the host's window
    std::chrono::steady_clock::time_point restingSince;   // when the editor last began to rest
    unsigned long turnsBeforeRest = 0;                    // the toolkit's turns then
};

}  // namespace tmn
