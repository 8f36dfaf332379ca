#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio_effect.h"
#include "plugin/gui_library_interface.h"
#include "plugin/output_start_watch.h"

class qwxGenericNative;
class PluginServiceFlag;

namespace tmn {
class EditorProcessClient;
}

// The effect the host talks to: one per effect slot, with its own engine. Host calls come on its main thread, except
// processReplacing (audio thread) and processEvents (the host's event thread, as a rule the audio thread).
class qwxVSTWrapper : public AudioEffectX {
public:
    static constexpr int32_t kProgramCount = 128;

    explicit qwxVSTWrapper(audioMasterCallback host);
    // Closes an open editor (its main panel dies while the engine lives), deletes the engine, then the GUI session.
    ~qwxVSTWrapper() override;

    // Runs what the audio thread queued for the main thread, then the opcode. The service, the editor's idle pump and
    // the message boxes may run the host's own code (its deferred deletions among it), which may close this effect
    // inside one of its calls: effClose then only marks the effect, and the outermost call on the GUI thread deletes it
    // as it returns, so no call uses a deleted effect.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    void open() override;
    // effMainsChanged 1: the next block starts the output afresh, at full level.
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
    // Runs the engine's serviceGuiRequests when a service was requested and the caller is the GUI thread; nothing once
    // the host closed the effect. Host's main thread (the dispatcher before each opcode, the editor's idle pump).
    void serviceMainThread();
    // The same at each idle of the editor process, whatever thread the host idles its editors from (some hosts drive
    // plug-in editors from a thread of their own, where the editor's edits are applied too): a MIDI program change
    // then loads at the editor's pace, not at the next call on the thread that made the effect. Host's editor thread.
    void serviceAtEditorIdle();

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
    // Takes the service request and serves it, on one thread at a time.
    void serve();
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
    int callsInProgress = 0;       // dispatcher calls running on the service thread, nested ones included
    bool closeRequested = false;   // effClose came inside one of those calls; the outermost one deletes the effect
    std::recursive_mutex serving;  // held while a thread serves the engine's requests
};

namespace tmn {

// The plug-in entry's work: asks the host for its version and makes an effect. Null for a null callback, a host that
// answers version 0, or an effect that cannot be built. Host's main thread.
AEffect* createPluginEffect(audioMasterCallback host);

}  // namespace tmn
