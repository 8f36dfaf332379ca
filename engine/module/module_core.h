#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/halfband_pair.h"
#include "engine/audio/sample_repetition.h"
#include "engine/bridge/panel_factory.h"
#include "engine/module/module_host.h"

// The base of every module of the chain. The engine runs OnProcess and OnMerge on the audio thread with its engineLock
// held; every other operation runs on the GUI thread (or a host thread), and the public operations below take the
// owning engine's lock themselves (engineLock below: the module's state is its engine's, guarded by that engine's
// lock, never by another instance's).
class qwxModuleCore {
public:
    explicit qwxModuleCore(tmn::ModuleHost* host);
    virtual ~qwxModuleCore();
    qwxModuleCore(const qwxModuleCore&) = delete;
    qwxModuleCore& operator=(const qwxModuleCore&) = delete;

    // Virtual operations in slot order.
    virtual void OnPrepare();
    virtual void OnUnprepare();
    virtual ModulePanel* OnCreateGUI(MainPanel* owner, PanelPosition position) = 0;
    virtual void OnProcess(float** channels, int frames, int channelCount) noexcept = 0;
    virtual void OnMerge(float** branchA, float** branchB, float** output, int frames, int channelCount) noexcept;
    virtual void OnMidi(int status, int data1, int data2);
    virtual void OnSetPreset(const void* data, int size) = 0;
    virtual bool OnAcceptsOlderPresets();
    virtual int OnGetPresetSize() = 0;
    virtual std::vector<std::uint8_t> OnGetPreset() = 0;
    virtual std::string OnGetName() = 0;
    virtual int OnGetSplitterType();
    virtual bool OnSetStringParameter(int id, const std::string& text);
    virtual bool OnSetParameter(int id, float value, int intValue, bool switchValue);
    virtual bool OnGetArrayParameter(int id, float* out, int count);
    virtual bool OnGetStringParameter(int id, std::string& out);
    virtual bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue);
    virtual int OnGetDefaultChannels();
    // Run by the locked setters before they take engineLock, with the switch value or the text the set brings. A
    // module whose set reads a file reads it here and hands the result to the set under the lock, so that the audio
    // thread never waits on the lock for a file. GUI or host thread; the caller may or may not hold engineLock.
    virtual void OnBeforeLockedSet(int id, bool switchValue, const std::string* text);
    // Run by prepare before it takes engineLock, and by the engine's prepareProcessing for every module of the chain
    // before it takes the lock for the whole chain. A module whose preparation reads a file or builds a big table
    // does that work here for the rate it will be prepared at and hands the result to OnPrepare under the lock.
    // Harmless when repeated. GUI or host thread; the caller may or may not hold engineLock.
    virtual void OnBeforeLockedPrepare();

    // Locked parameter accessors for panels, the MIDI map and the parameter table. Any thread but the audio thread.
    // A NaN or +infinity is refused (false, nothing set); a -infinity goes to OnSetParameter, which takes it only for a
    // field that accepts one.
    bool setParameter(int id, float value);
    bool setIntParameter(int id, int value);
    bool setSwitchParameter(int id, bool value);
    bool getParameter(int id, float* out);
    bool getIntParameter(int id, int* out);
    bool getSwitchParameter(int id, bool* out);
    bool setStringParameter(const std::string& text);
    bool getStringParameter(std::string& out);
    bool getArrayParameter(float* out);

    // Preparation with the audio skipped; both are harmless when repeated. Any thread but the audio thread.
    void prepare();
    void unprepare();
    // The same for a module in no chain: one made for a chunk being read and not yet placed, or one taken out of its
    // chain for good, its panel gone. Neither the audio thread nor another thread reaches it, so these run OnPrepare
    // and OnUnprepare without taking engineLock (what those take themselves they still take). The thread that holds
    // the module.
    void prepareUnplaced();
    void unprepareUnplaced();

    // Prepared and enabled: the chain walk runs the module. Read by the audio thread under engineLock.
    // isEnabled is also read without the lock by panels (GUI thread); the flag is written under engineLock.
    bool isActive() const noexcept { return prepared && isEnabled(); }
    bool isPrepared() const noexcept { return prepared; }
    bool isEnabled() const noexcept { return enabled.load(std::memory_order_relaxed); }

    // A number no other module of this process has had, so that an event naming a module by address can tell it from
    // a later module at the same address. Any thread.
    std::uint64_t getSerial() const noexcept { return serial; }

    // The module's panel, created on first request; destroyGUI hands it to the GUI bridge. GUI thread.
    ModulePanel* getGUI(MainPanel* owner, PanelPosition position);
    void destroyGUI();
    ModulePanel* getPanel() const noexcept { return panel; }
    // When a panel exists: ask it to match its controls to the enabled flag, or to save a picture of itself.
    // GUI thread.
    void refreshPanelEnabledState();
    void savePanelScreenshot();
    // Called by a panel's destructor so that the module never points to a dead panel.
    void clearPanel() noexcept { panel = nullptr; }

    // The module preset block: the enabled word, the mono word (2006 or 0 each) and the preset data, in all
    // OnGetPresetSize + 8 bytes. Any thread but the audio thread; takes engineLock.
    std::vector<std::uint8_t> buildPresetBlock();
    // Applies a module preset block of any length: null or fewer than 8 bytes give the defaults, enabled; a length
    // other than the module's own applies the defaults first. The module never receives more preset bytes than it
    // holds. Answers true. Any thread but the audio thread; takes engineLock.
    bool applyPresetBlock(const std::uint8_t* block, int size);

    int getPresetBlockSize() { return OnGetPresetSize() + 8; }
    float getProcessingRate() const;
    // The engine that owns the module, as the module sees it.
    tmn::ModuleHost& getHost() const noexcept { return *host; }
    // The owning engine's lock. Any thread.
    std::recursive_mutex& engineLock() const noexcept { return host->engineLock(); }
    // The engine as a whole, for panels and tools; null for a module made without an engine.
    qwxGenericNative* getEngine() const noexcept { return host ? host->owningEngine() : nullptr; }
    // 1 mono, 2 stereo. Any thread; read by the audio thread under engineLock.
    int getChannelMode() const noexcept { return channelMode.load(std::memory_order_relaxed); }
    // Sets the channel mode under engineLock (re-entrant, so a module's own parameter set may call it). Any thread
    // but the audio thread, or the audio thread already holding engineLock.
    void setChannelMode(int mode);
    void resetChannelMode() { setChannelMode(OnGetDefaultChannels()); }

    static void scaleSamples(float* samples, int count, float gain) noexcept;
    static void mixToMono(float* out, const float* a, const float* b, int count) noexcept;
    static void duplicateToStereo(const float* source, float* out1, float* out2, int count) noexcept;

    // 2x rate change of one channel (0 or 1), in place. downsample2x turns n high-rate values into the returned
    // number m of low-rate values; upsample2x turns m low-rate values into n high-rate ones, n being what the matching
    // downsample2x call consumed (2m - 1, 2m or 2m + 1); a size that does not fit is refused and nothing written.
    int downsample2x(int channel, float* samples, int n) noexcept;
    bool upsample2x(int m, float* samples, int n, int channel) noexcept;
    // Gives channel 1 channel 0's pending flags in both directions, so that both channels count the same frames
    // after a change from one channel to two, and starts it clean: its carried samples are zero (channel 0's would
    // leak into it, its own are stale) and its half-band histories cleared. Audio thread, inside OnProcess.
    void alignRateChangeChannels() noexcept;

protected:
    float moduleGain = 1.0f;   // a linear gain for the module's own use
    float moduleValue = 0.0f;  // a value for the module's own use

private:
    tmn::ModuleHost* host;                                   // the owning engine; never null
    std::uint64_t serial;                                    // unique in the process, from a shared counter
    bool prepared = false;                                   // OnPrepare ran and OnUnprepare has not since
    ModulePanel* panel = nullptr;                            // the module's panel, if one exists
    tmn::HalfbandPair upsamplingPair;                        // filter of upsample2x
    tmn::HalfbandPair downsamplingPair;                      // filter of downsample2x
    std::array<tmn::CarriedSample, 2> downsamplerCarried{};  // per channel: input sample owed to the next block
    std::array<tmn::CarriedSample, 2> upsamplerCarried{};    // per channel: low-rate sample owed to the next block
    std::atomic<bool> enabled{true};                         // switched on (parameter id 114); written locked
    std::atomic<int> channelMode{2};  // 1 mono, 2 stereo; set by the engine when it creates the module

    void resetRateChangeState() noexcept;
};
