#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio_effect.h"
#include "plugin/gui_library_interface.h"
#include "plugin/output_start_watch.h"
#include "plugin/service_thread.h"

class qwxGenericNative;
class PluginServiceFlag;

namespace tmn {
class EditorProcessClient;
}

// The effect the host talks to: one per effect slot, with its own engine. Host calls come on its main thread, except
// processReplacing (audio thread) and processEvents (the host's event thread, as a rule the audio thread); some hosts
// call from other threads too (chunks, programs, editor idles).
//
// Every other entry (each dispatcher answer, the editor's link, the GUI session's timer, the service thread) holds the
// effect's entry lock while it touches the engine or the program store, so a program load and a host call never
// interleave. Host calls that touch them wait for it, the others never take it (answerHoldsEntries); the effect's own
// service thread and the GUI timer only try it. Nothing holding it calls the host or waits for the editor process, and
// it is always taken before engineLock, never under it.
class qwxVSTWrapper : public AudioEffectX {
public:
    static constexpr int32_t kProgramCount = 128;

    explicit qwxVSTWrapper(audioMasterCallback host);
    // Closes an open editor (its main panel dies while the engine lives), deletes the engine, then the GUI session.
    ~qwxVSTWrapper() override;

    // Runs what the audio thread queued for the main thread, then the opcode; for an opcode that does not hold the
    // entry lock, only when the lock is free. The service, the editor's idle pump and the message boxes may run the
    // host's own code (its deferred deletions among it), which may close this effect inside one of its calls: effClose
    // then only marks the effect, and the outermost call on the GUI thread deletes it as it returns, so no call uses a
    // deleted effect.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    void open() override;
    // effMainsChanged 1: the next block starts the output afresh, at full level. The first one starts the service
    // thread (a host that only scans never resumes).
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    int32_t getProgram() override;
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    int32_t getBlockSize() override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t processEvents(VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t canDo(char* text) override;

    qwxGenericNative* getEngine() const { return engine; }
    // Holds the entry lock (see the class). Any thread but the audio thread; never under engineLock.
    std::unique_lock<std::recursive_mutex> holdEntries() { return std::unique_lock(entries); }
    // Runs the engine's serviceGuiRequests now when the caller is the GUI thread, unless another thread holds the
    // entry lock: the request is then made again, for the GUI session's timer. Nothing once the host closed the
    // effect. GUI thread (the GUI session's timer, the in-process editor's idle pump).
    void serviceMainThread();
    // At each idle of the editor process, the engine's serviceGuiRequests when a service was requested, whatever
    // thread the host idles its editors from (some hosts drive plug-in editors from a thread of their own, where the
    // editor's edits are applied too). Host's editor thread.
    void serviceAtEditorIdle();

    // The GUI session's timer turned (its heartbeat): for a grace after it, the service thread leaves the requests to
    // the GUI thread. GUI thread.
    void noteGuiTimerTurned() noexcept;
    // The editor is shown in this process, or no longer: while it is, its idle serves the requests and the service
    // thread leaves them alone. Host's GUI thread, under the entry lock.
    void noteEditorShown(bool shown) noexcept;

    // Asks the host who it is, for the editor's log: the GUI library reads the answer while the entry lock is held,
    // when the host may not be called. Host's GUI thread (effEditOpen).
    void askHostIdentity();
    // The host's identity as last asked. GUI thread.
    const TmnHostIdentity& hostIdentity() const { return knownHost; }
    // Makes this effect's session in the running GUI library unless it has one; false when it cannot (no library,
    // or off the GUI thread). GUI thread.
    bool makeGuiSession();
    // Clears the editor flag: no editor can open in this process. Host's main thread.
    void withdrawEditor();
    // The session in the GUI library, null until made. GUI thread.
    void* guiSession() const { return session; }
    // The link to an editor in a process of its own, made at the first call. GUI thread.
    tmn::EditorProcessClient& editorProcess();
    // That link if it was made, else null. Any thread.
    tmn::EditorProcessClient* editorProcessIfMade() const noexcept {
        return remoteEditor.load(std::memory_order_acquire);
    }

private:
    // The opcode's own work, without the service.
    intptr_t answerOpcode(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    // Whether the caller is the thread the service runs on (the GUI thread once the GUI runs). Any thread.
    bool onServiceThread() const;
    // Whether the opcode's answer holds the entry lock for its whole run: only where it touches the engine or the
    // program store. The others never wait for a load (hosts ask some of them on their audio thread).
    static bool answerHoldsEntries(int32_t opcode, int32_t index);
    // Takes the service request and serves it under the entry lock: waiting for the lock, or only when it is free (else
    // the request is made again, for another server). A host's call.
    void serveRequested(bool waitForEntries);
    // The service thread's turn: serves the program change and MIDI waiting for it unless a GUI thread serves them;
    // false while they wait, because another thread held the entry lock or a GUI thread serves. The service thread.
    bool serveFromOwnThread();
    // Whether a GUI thread serves the requests: the editor is shown in this process, or the GUI session's timer turned
    // within the service thread's grace. Any thread.
    bool guiThreadServes() const noexcept;
    void handleMidiEvent(const VstMidiEvent& event);
    TmnGuiEffect guiEffect();
    // effVendorSpecific calls of the editor process on its own effect.
    intptr_t editorProcessCall(intptr_t call, void* ptr);
    // How long a block of that many frames lasts at the engine's rate, at most OutputStartWatch::kLongestBlock. Audio
    // thread.
    std::chrono::nanoseconds blockLength(int32_t frames) const noexcept;

    qwxGenericNative* engine;          // the effect's own engine; owned
    PluginServiceFlag* serviceFlag;    // the engine's bridge as the service flag; owned by the engine, may be null
    std::vector<uint8_t> chunkBuffer;  // the last chunk handed to the host
    void* session = nullptr;           // this effect's GUI in the GUI library; owned, deleted after the engine
    std::atomic<tmn::EditorProcessClient*> remoteEditor{nullptr};  // the editor process's link; owned, made once
    tmn::OutputStartWatch outputStart;                             // which block starts the output afresh
    TmnHostIdentity knownHost{};                                   // the host's answers at the last editor open
    int callsInProgress = 0;           // dispatcher calls running on the service thread, nested ones included
    bool closeRequested = false;       // effClose came inside one of those calls; the outermost one deletes the effect
    std::atomic<bool> closing{false};  // the host closed the effect: nothing more is served
    std::atomic<bool> editorShown{false};                             // the editor is open in this process
    std::atomic<tmn::ServiceThread::Clock::rep> guiTimerTurnedAt{0};  // the GUI session's last heartbeat; 0: none
    std::recursive_mutex entries;                                     // the entry lock (see the class)
    tmn::ServiceThread service;  // serves what waits for no host call; started at the first resume
};

namespace tmn {

// The plug-in entry's work: asks the host for its version and makes an effect. Null for a null callback, a host that
// answers version 0, or an effect that cannot be built. Host's main thread.
AEffect* createPluginEffect(audioMasterCallback host);

}  // namespace tmn
