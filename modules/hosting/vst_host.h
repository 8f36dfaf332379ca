#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/midi/midi_fifo.h"
#include "modules/hosting/vst_editor_link.h"
#include "platform/shared_library.h"
#include "platform/vst2_interface.h"

// Hosts one VST 2 plug-in of another maker: loads its library by path or by unique id (through the plug-in list),
// runs its audio in place, forwards MIDI and moves its program state in and out. Nothing the plug-in reports is
// trusted: the effect record is checked before use, names are read into bounded buffers, counts and sizes are checked
// before anything is made from them.
//
// Threads: processReplacing (and the MIDI drain inside it) runs on the audio thread under engineLock, without
// allocating, locking or logging directly. enqueueMidi runs on whichever thread delivers MIDI. Everything else runs
// on the GUI thread (under engineLock when it comes from the module). isLoaded and isEditorOpen may be read from any
// thread. Unloaded off the GUI thread while its editor is open (a chunk restore on a host's thread deletes the
// module), the host hands the effect and its library to the GUI thread through the bridge: the editor window is
// closed there, then the effect, then the library.
class qwxVSThost {
public:
    static constexpr int32_t kMaxChannels = 256;              // inputs or outputs accepted per direction
    static constexpr int kMaxBlockFrames = 8192;              // the engine's largest slice
    static constexpr int kNameBufferBytes = 1024;             // zeroed buffer for a name the plug-in writes
    static constexpr int kNameBytesUsed = 255;                // bytes of such a name that are used
    static constexpr int32_t kMaxParams = 65536;              // parameter values read at most
    static constexpr std::int64_t kMaxChunkBytes = 16 << 20;  // chunk bytes copied at most

    // bridge: the owner engine's bridge (thread test, posted messages); may be null.
    explicit qwxVSThost(EngineGuiBridge* bridge = nullptr);
    virtual ~qwxVSThost();
    qwxVSThost(const qwxVSThost&) = delete;
    qwxVSThost& operator=(const qwxVSThost&) = delete;

    // Loads the library at the absolute path and opens its effect; false (and nothing loaded) on any failure.
    bool loadPlugin(const std::string& path);
    // Loads the plug-in with the unique id from the plug-in list of the installation folder; with an empty list and
    // a parent (the module's panel, where the user scans through LOAD), posts the request to scan. A missing plug-in
    // posts a message. Runs inside a host's calls and under engineLock, so it never opens a window. False when
    // nothing was loaded.
    bool loadPlugin(GuiParent parent, std::int32_t uniqueId, const std::string& name);
    // Shows the plug-in list modally and loads the path chosen there.
    void managePlugins(GuiParent parent);
    // Quick: the file name without folder and ".so", true. Deep: loads the library apart from any plug-in held
    // here, checks it as a load does, reads its name and unique id, closes it.
    static bool queryFile(std::string& name, const std::string& path, std::int32_t& uniqueId, bool quick);
    // Closes the editor, suspends, closes the effect and frees the library. Off the GUI thread with the editor open,
    // the editor, the effect and the library are closed on the GUI thread later, in that order.
    void unloadPlugin();

    // Runs the plug-in in place on the block; a change of frames, channels or rate suspends, re-announces and
    // resumes it first. Nothing happens without a plug-in. Audio thread, under engineLock.
    void processReplacing(float** channels, int frames, int channelCount, float rate) noexcept;
    // Queues a MIDI message for the next block when a plug-in that accepts MIDI is loaded; a full queue drops it.
    // Any thread.
    void enqueueMidi(int status, int data1, int data2) noexcept;
    // Sends the queued messages, one event call each, in order. Audio thread, under engineLock.
    void processMidiEventQueue() noexcept;

    // Sets the values of the parameters below the plug-in's count; false without a plug-in or values.
    bool setParams(const float* values, int count);
    // The plug-in's parameter values; count is the plug-in's count (0 for a negative one). Above kMaxParams the
    // count is reported and no values are read.
    std::vector<float> getParams(int& count);
    // Sends a program chunk of more than 0 bytes; true in every case.
    bool setChunk(int byteCount, const void* data);
    // A copy of the plug-in's program chunk; byteCount is its size (0 for none). Above kMaxChunkBytes the size is
    // reported and nothing is copied.
    std::vector<std::uint8_t> getChunk(std::int64_t& byteCount);
    bool loadPreset(int program);
    std::string getProgramName(int program);
    const std::string& getName() const { return pluginName; }
    std::int32_t getUniqueID() const;

    // The editor through the installed VstHostUi; both answer true.
    bool openGUI(GuiParent parent);
    bool closeGUI();
    // The user closed the editor window: the next openGUI opens it again. GUI thread (the window, through its link).
    void editorClosed() noexcept { editorOpen.store(false); }
    // The link an editor window keeps to this host; cut when the host goes. GUI thread.
    std::shared_ptr<tmn::VstEditorLink> editorLink() const { return link; }

    // The parameter texts an editor shows.
    enum class ParameterText : std::int32_t {
        Label = effGetParamLabel,
        Display = effGetParamDisplay,
        Name = effGetParamName,
    };
    // The effect's text of the kind for the parameter, read as names are (a zeroed kNameBufferBytes buffer, at most
    // kNameBytesUsed bytes used); empty without an effect and for an index outside its parameters. GUI thread.
    static std::string parameterText(AEffect* effect, ParameterText kind, int index);

    bool isLoaded() const noexcept { return loaded.load(std::memory_order_relaxed); }
    bool isEditorOpen() const noexcept { return editorOpen.load(std::memory_order_relaxed); }
    bool acceptsMidi() const noexcept { return midiAccepted.load(std::memory_order_relaxed); }
    bool canDoMono() const noexcept { return monoCapable; }
    // The loaded effect record (null when none), for the editor window and tests.
    AEffect* effectRecord() const noexcept { return effect; }
    // The scratch channel of an extra input or output, for tests. Null past the channels made at load.
    const float* scratchChannel(int index) const noexcept;
    double samplePosition() const noexcept { return position; }
    // MIDI messages dropped because the queue was full.
    std::size_t droppedMidiMessages() const noexcept { return midiQueue.droppedCount(); }

    // Answers the plug-in (see the host callback table). Any thread; the owner comes from the effect's resvd1.
    static intptr_t hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float option);

private:
    void resume() noexcept;
    void suspend() noexcept;
    void reset(int frames, int channelCount, float rate) noexcept;
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float option = 0.0f) noexcept;
    void askName(const std::string& path);
    bool onGuiThread() const;
    // Gives the effect and the library to the GUI thread, which closes the editor window, then the effect, then the
    // library; leaves this object empty. Off the GUI thread, with the editor open.
    void handOverToGuiThread();
    // Forgets everything of the plug-in once its effect is closed or handed over.
    void clearPluginState();
    VstTimeInfo* timeInformation() noexcept;

    EngineGuiBridge* bridge;                   // the owner engine's bridge, or null
    tmn::SharedLibrary library;                // the plug-in's file, open while loaded
    VstPluginMainProc entry = nullptr;         // its entry, null while nothing is loaded
    AEffect* effect = nullptr;                 // the checked effect record, null while nothing is loaded
    std::string pluginName;                    // empty while nothing is loaded
    tmn::MidiFifo midiQueue;                   // messages for the next block
    std::atomic<bool> loaded{false};           // an effect is loaded
    std::atomic<bool> editorOpen{false};       // the seam opened the editor
    std::atomic<bool> midiAccepted{false};     // the effect answered canDo "receiveVstMidiEvent" with 1
    bool monoCapable = false;                  // effect flag bit 3, logged only
    bool monoToStereo = false;                 // a mono block gives the plug-in a copy of channel 0 as input 1
    std::vector<std::vector<float>> scratch;   // max(inputs, outputs, 2) channels of kMaxBlockFrames, made at load
    std::vector<float*> pointers;              // the channel pointers handed over, one more than scratch (null)
    int extraChannels = 0;                     // max(inputs, outputs) of the effect
    double position = 0.0;                     // frames processed since the load
    int blockSize = 0;                         // frames of the current block
    int channels = 0;                          // channels of the current block
    float sampleRate = 0.0f;                   // rate of the current block
    bool resumed = false;                      // effMainsChanged(1) was sent
    VstTimeInfo timeInfo{};                    // filled for audioMasterGetTime
    VstMidiEvent midiEvent{};                  // the one event sent per message
    VstEvents events{};                        // lists midiEvent
    std::shared_ptr<tmn::VstEditorLink> link;  // kept by editor windows; cut when this object goes
};
