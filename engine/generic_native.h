#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_path.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/chain/chain_editor.h"
#include "engine/chain/mappable_parameter.h"
#include "engine/chain/module_registry.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_map_entry.h"
#include "engine/module/module_host.h"
#include "engine/state/bank_scan.h"
#include "engine/state/chunk_read_status.h"
#include "engine/state/program_bank.h"
#include "engine/state/program_store.h"

class qwxModuleCore;
namespace tmn {
class ByteReader;
class StagedChunk;
struct ChunkReadNotice;
}  // namespace tmn

// The engine: owns the chain of modules, the levels, meters and limiter, and turns the host's audio blocks into
// processed ones. The audio thread calls processInterleaved or OnProcessBlock; every other operation runs on the GUI
// thread or a host thread and takes this engine's engineLock where it touches engine or module state.
// A facade over four owned parts, each with its own state and thread notes: the audio path, the chain editor, the
// program store and MIDI input (docs/engine_structure.md). It keeps the GUI bridge, the main panel, the parameter
// table, the preset chunk, the host configuration and the virtual hooks the product overrides.
class qwxGenericNative : public tmn::ModuleHost,
                         private tmn::AudioPathHost,
                         private tmn::ChainEditorHost,
                         private tmn::ProgramStoreHost,
                         private tmn::MidiInputHost {
public:
    // The longest block processed in one piece; longer blocks are processed as consecutive slices.
    static constexpr int kMaxBlockFrames = tmn::AudioPath::kMaxBlockFrames;
    // The level that mutes: the most negative float.
    static constexpr float kMuteLevel = tmn::AudioPath::kMuteLevel;

    // Takes its bridge from the process-wide bridge factory (makeGuiBridge). The thread that builds the host.
    qwxGenericNative();
    // Takes this bridge (null: a NullGuiBridge) and reads no process-wide factory, so engines built at once on any
    // threads each keep their own. The thread that builds the engine, which the bridge may take as its GUI thread.
    explicit qwxGenericNative(std::unique_ptr<EngineGuiBridge> bridge);
    virtual ~qwxGenericNative();
    qwxGenericNative(const qwxGenericNative&) = delete;
    qwxGenericNative& operator=(const qwxGenericNative&) = delete;

    // This engine's lock. It guards the engine's chain and modules, its program store, its MIDI map, its levels and
    // limiter, and whatever else its audio entries touch. Recursive, and one per engine: each plug-in instance and
    // the live host's engine has its own, so one instance's block never waits for another's. The audio entries take
    // it with a bounded wait (BoundedEngineLock); every other thread that reads or changes that state takes it. Any
    // thread.
    std::recursive_mutex& engineLock() const noexcept override { return lock; }

    // Virtual operations in slot order. All but OnProcessBlock run on the GUI thread or a host's non-audio thread.
    // OnSetPreset reads a preset chunk (null data: the empty state) and answers true, also after a failure it reported;
    // OnGetPreset writes one.
    virtual void OnInitialize();
    virtual MainPanel* OnCreateGUI(GuiParent parent) = 0;
    virtual void OnDestroyGUI() = 0;
    virtual void OnGetEditorSize(int& width, int& height) = 0;
    virtual void OnRefreshGUI() = 0;
    // Audio thread. Processes up to two per-channel arrays in place under engineLock; always true.
    virtual bool OnProcessBlock(float** channels, int frames, int channelCount) noexcept;
    virtual int OnGetChannelCount() = 0;
    virtual std::string OnGetVendorString();
    virtual std::string OnGetProductString();
    virtual bool OnSetPreset(const void* data, int size, bool isProgram);
    virtual void OnGetPreset(std::vector<std::uint8_t>& data);
    virtual void OnBankChanged();
    virtual void OnProgramChanged();
    virtual bool OnReservedFlagA();
    virtual bool OnPrepareProcessing();
    virtual bool OnUnprepareProcessing();
    virtual std::string OnGetUniqueId() = 0;
    virtual bool OnMidi(int status, int data1, int data2);
    virtual float OnReservedValue(int value);
    virtual void LoadModuleCoreCategories() = 0;
    virtual void LoadModuleCoreList() = 0;
    virtual bool OnReservedFlagB();
    virtual bool OnShowTweakDialog(ModulePanel* panel);

    // The hosts' way to the main panel: creates it on first use and refreshes it. GUI thread; the column is built
    // with the audio playing, under short holds of engineLock (the main panel's publication, the walks over the
    // chain, the panels' parameter reads).
    MainPanel* createGUI(GuiParent parent);
    // Vendor string, a blank and the product string: for window titles and file filters.
    std::string getFullName();

    // Registry and categories, filled once by the factory. The chooser takes a copy of the registry. GUI thread.
    std::vector<moduleCoreEntry> copyModuleRegistry() const { return chainEditor.getRegistry(); }
    const std::vector<moduleCoreEntry>& getModuleRegistry() const noexcept { return chainEditor.getRegistry(); }
    const std::vector<moduleCategory>& getModuleCategories() const noexcept { return chainEditor.getCategories(); }

    // Chain editing. GUI thread; each operation holds engineLock for its whole run. Module positions and registry
    // indices out of range are refused (a failed creation answers null).
    qwxModuleCore* createNewModule(int index) { return chainEditor.createNewModule(index); }
    int indexOfModule(const qwxModuleCore* module) const { return chainEditor.indexOfModule(module); }
    // The chain position of the module with this address and serial number, or -1 when no module of the chain has
    // both (it was deleted, maybe with a new module at its address). Never reads through the pointer of a module
    // that is not in the chain. Any thread but the audio thread; takes engineLock.
    int positionOfModule(const qwxModuleCore* module, std::uint64_t serial) const {
        return chainEditor.positionOfModule(module, serial);
    }
    void insertModuleAt(qwxModuleCore* module, int position) { chainEditor.insertModuleAt(module, position); }
    void insertModuleBefore(qwxModuleCore* target, int index) { chainEditor.insertModuleBefore(target, index); }
    void insertModuleAfter(qwxModuleCore* target, int index) { chainEditor.insertModuleAfter(target, index); }
    void insertModuleLast(int index) { chainEditor.insertModuleLast(index); }
    void removeModuleAt(int& position) { chainEditor.removeModuleAt(position); }
    void deleteModule(qwxModuleCore* module) { chainEditor.deleteModule(module); }
    void replaceModule(qwxModuleCore* target, int index) { chainEditor.replaceModule(target, index); }
    bool moveModule(int from, int to) { return chainEditor.moveModule(from, to); }
    void deleteCurrentModules() { chainEditor.deleteCurrentModules(); }
    void saveSnapshots() { chainEditor.saveSnapshots(); }
    // Deletes the modules of every preloaded chain under engineLock. Nothing builds preloaded chains, so there
    // are none to delete and the current chain is never touched. GUI thread.
    void clearPreloads();
    int getModuleCount() const { return chainEditor.getModuleCount(); }
    // The module at a chain position, or null. Under engineLock.
    qwxModuleCore* getModuleAt(int position) const { return chainEditor.getModuleAt(position); }

    // The engine's own parameters: the output level (id 28) and the input level (id 202), in dB. Other ids answer
    // false; so does a set of a level that is not finite or whose gain is not (the levels are not limited otherwise).
    // GUI thread (panels, MIDI map, preset reader); each takes engineLock.
    bool getParameter(int id, float* value) const;
    bool getSwitchParameter(int id) const;
    bool getIntParameter(int id) const;
    bool OnSetParameter(int id, float value);
    bool setParameter(int id, float value);
    // Nothing sends switch or integer values to the engine; with id 28 or 202 these set that level to 0 dB.
    bool setSwitchParameter(int id);
    bool setIntParameter(int id);
    // Whether the id of the module at a chain position (negative: the engine) can be assigned in the MIDI map.
    // Takes no lock of its own; the getters it asks take it.
    bool isMappable(int module, int id) const;
    // The parameter table row of an id, or an empty row outside 0..511. The table is written only while building.
    const mappableParameter& getParameterRow(int id) const noexcept;

    // MIDI map. GUI thread; changes and reads take engineLock.
    void setMidiMapping(int module, int id, int status, int data1) { midi.setMidiMapping(module, id, status, data1); }
    void addDefaultMappings(int module) { midi.addDefaultMappings(module); }
    void verifyParamMap() { midi.verifyParamMap(); }
    void clearParamMap(int module) { midi.clearParamMap(module); }
    void shiftMappingsForInsert(int position) { midi.shiftMappingsForInsert(position); }
    void moveMappings(int from, int to) { midi.moveMappings(from, to); }
    int getMidiMapSize() const { return midi.getMidiMapSize(); }
    // Entry getters: an index out of range answers -1 (and -1) or the empty text.
    void getMidiMapping(int entry, int& status, int& data1) const { midi.getMidiMapping(entry, status, data1); }
    int getMappingModule(int entry) const { return midi.getMappingModule(entry); }
    std::string getMappingParameterName(int entry) const { return midi.getMappingParameterName(entry); }
    std::string getMappingModuleName(int entry) const { return midi.getMappingModuleName(entry); }
    std::vector<midiMapEntry> copyMidiMap() const { return midi.copyMidiMap(); }

    // The preset chunk: the engine's whole state as bytes. getChunk holds engineLock for the whole write and leaves the
    // skip counter and the fades alone (the audio thread waits its bounded time). setChunk raises the skip counter; it
    // reads the chunk, makes its modules and prepares them with the lock free, then holds
    // the lock only to swap them in for the chain (and for its boxes); the replaced modules are deleted after it.
    // setChunk refuses (false) while another chunk is being read on this thread, and on the GUI thread while a modal
    // loop is open there (a panel or module it would delete may still be in use). GUI thread or a host's chunk thread.
    bool getChunk(std::vector<std::uint8_t>& data);
    bool setChunk(const void* data, int size, bool isProgram);
    // How the last chunk read went (tmn::ChunkRead flags). Under engineLock.
    unsigned getLastChunkReadStatus() const;
    // A module made from its exact registry name, or null (logged). GUI thread.
    qwxModuleCore* createNewModule(const std::string& name) { return chainEditor.createNewModule(name); }
    // The category of the registry row with that exact name, or -1.
    int getModuleCategory(const std::string& name) const { return chainEditor.getModuleCategory(name); }

    // Programs and banks. GUI thread, except loadProgram, which the MIDI input also reaches (queued to the GUI thread
    // when it comes from another thread). Slots change under engineLock; dialogs and files are used outside it.
    bool clearBank() { return programs.clearBank(); }
    int findProgramSlot(int id) const { return programs.findProgramSlot(id); }
    int findNextProgramId() const { return programs.findNextProgramId(); }
    int adjacentProgramId(int id, bool forward) { return programs.adjacentProgramId(id, forward); }
    int scanBanks() { return programs.scanBanks(); }
    std::string getBankPath(int id) { return programs.getBankPath(id); }
    bool loadBank(int id) { return programs.loadBank(id); }
    bool saveBank() { return programs.saveBank(); }
    // While a modal loop is open on the GUI thread (the bridge's isInModalLoop), the load is held, keeping the latest,
    // and answers true; serviceGuiRequests runs it once the loop has ended.
    bool loadProgram(int id);
    bool saveProgram() { return programs.saveProgram(); }
    bool saveAsNewProgram() { return programs.saveAsNewProgram(); }
    bool deleteCurrentProgram() { return programs.deleteCurrentProgram(); }
    bool newBank() { return programs.newBank(); }
    void deleteBank() { programs.deleteBank(); }
    bool exportProgram(const std::string& extension) { return programs.exportProgram(extension); }
    int importProgram(const std::string& extension) { return programs.importProgram(extension); }
    bool exportBank() { return programs.exportBank(); }
    bool importBank() { return programs.importBank(); }
    void setNewProgramName() { programs.setNewProgramName(); }
    std::string getCurrentProgramName() const { return programs.getCurrentProgramName(); }
    void setCurrentProgramName(const std::string& name) { programs.setCurrentProgramName(name); }
    std::vector<tmn::BankListEntry> getBankList() const { return programs.getBankList(); }
    // A copy of a slot, for lists and tests. Under engineLock.
    tmn::ProgramSlot getProgramSlot(int index) const { return programs.getProgramSlot(index); }
    std::string getBankName() const { return programs.getBankName(); }
    void setBankName(const std::string& name) { programs.setBankName(name); }
    // Reads the bank file again when another writer changed it (see ProgramStore); before the lists are filled. GUI
    // thread, never under engineLock.
    bool rereadBankIfChanged() { return programs.rereadBankIfChanged(); }
    // The bank and program another copy of the engine holds (an editor in its own process): see ProgramStore.
    std::vector<uint8_t> currentBankFile() { return programs.currentBankFile(); }
    uint32_t getBankRevision() const { return programs.getBankRevision(); }
    tmn::BankBasis bankBasis() const { return programs.bankBasis(); }
    bool adoptBank(std::span<const uint8_t> file, const tmn::BankBasis& basis) {
        return programs.adoptBank(file, basis);
    }
    void takeProgramNumber(int id) { programs.takeProgramNumber(id); }

    // The MIDI input of the hosts. Any thread. Off the GUI thread, while the audio is skipped the message waits in a
    // fixed FIFO (dropped and counted when it is full), and a program change is handed to the GUI thread. While the
    // MIDI map dialog exists, messages go only to it.
    bool processMidiMessage(int status, int data1, int data2) { return midi.processMessage(status, data1, data2); }
    // Opens the MIDI map dialog modally as the learn target. GUI thread.
    bool showMidiMapDialog(GuiParent parent, int moduleFilter, int parameterFilter);
    std::size_t getDroppedMidiCount() const noexcept { return midi.droppedCount(); }

    // Current program and bank ids, -1 while none is loaded. Under engineLock.
    int getCurrentProgram() const { return programs.getCurrentProgram(); }
    int getBankId() const { return programs.getBankId(); }

    // The live host's audio entry: frames x channels interleaved values, processed in place. Audio thread.
    void processInterleaved(float* samples, int frames, int channels) noexcept {
        audio.processInterleaved(samples, frames, channels);
    }
    // The plug-in's audio entry: each host input channel is copied into the output channel of the same number and
    // processed there, for the leading channels whose input and output are both set (at most two). Audio thread.
    void processPlugin(float** inputs, float** outputs, int frames) noexcept {
        audio.processPlugin(inputs, outputs, frames);
    }
    // The name of the used program with that id for the host's program list, "<EMPTY>" when there is none, as the bank
    // file holds it (read again when it changed, once per burst of calls). The text lives in this engine's own buffer
    // and stays valid until its next call. Host's main thread, never under engineLock.
    const char* getProgramNameByIndex(int id) { return programs.getProgramNameByIndex(id); }
    // The current program's name for the host (effGetProgramName), after the same look at the bank file. Host's main
    // thread, never under engineLock.
    std::string getHostProgramName() { return programs.getHostProgramName(); }

    // The bridge to this engine's GUI, taken from the process-wide factory at construction. Any thread; see the
    // bridge for which of its calls each thread may make.
    EngineGuiBridge& getGuiBridge() const noexcept { return *guiBridge; }
    // Runs on the GUI thread, without the engine lock, what other threads queued for it: what serviceWithoutGui runs,
    // then the bridge's posted tasks and the posted message boxes (unless the bridge shows those from its own timer).
    void serviceGuiRequests();
    // The queued work that needs no GUI thread: the program change (held while a modal loop is open on the GUI
    // thread), the MIDI that waited behind a raised skip counter, and the audio thread's deferred log rows. Any thread
    // but the audio thread, without the engine lock; one thread at a time.
    void serviceWithoutGui();
    // Whether a program change or MIDI waits for serviceWithoutGui. Any thread.
    bool hasRequestsWithoutGui() const noexcept { return programs.hasRequestedProgram() || midi.hasQueuedMessages(); }

    // Raise and lower the skip counter: while it is above 0 the live-host entry outputs silence without waiting for
    // the lock. Any thread; take no lock.
    void doSkipProcessing() { audio.doSkipProcessing(); }
    void dontSkipProcessing() { audio.dontSkipProcessing(); }
    int getSkipCount() const noexcept { return audio.getSkipCount(); }
    // Fades the input in again over 1000 values and the output over 10000, as after a skipped block; an output still
    // silent after a chain change keeps its longer silence. Any thread (a panel's handler); takes no lock.
    void restartFades() noexcept { audio.restartFades(); }
    // The plug-in's block that starts its output afresh: the output follower at 0, and both fades at full level
    // unless the skip counter is raised. Audio thread, before the plug-in entry; takes no lock.
    void startOutputAfresh() noexcept { audio.startOutputAfresh(); }
    // Blocks the host entries skipped because engineLock stayed busy beyond their bound, and the longest time an
    // entry spent taking it, in nanoseconds. Any thread; take no lock.
    long getLockSkipCount() const noexcept { return audio.getLockSkipCount(); }
    long getLongestLockWait() const noexcept { return audio.getLongestLockWait(); }
    // Blocks the host entries put out as silence for either cause (skip counter or lock). Any thread; no lock.
    long getSkippedBlockCount() const noexcept { return audio.getSkippedBlockCount(); }

    // Host configuration. Any thread but the audio thread.
    void setSampleRate(float rate);
    void setChannels(int channels);
    bool prepareProcessing();
    bool unprepareProcessing();
    float getSampleRate() const noexcept { return sampleRate.load(std::memory_order_relaxed); }
    int getChannelCount() const noexcept { return audio.getChannelCount(); }
    int getOversamplingFactor() const noexcept { return oversamplingFactor; }
    bool isMono() const noexcept { return monoFlag; }
    void setStandAlone(bool on) { audio.setStandAlone(on); }
    // The live host runs this engine (the output limiter is on); false in the plug-in. Takes engineLock.
    bool isStandAlone() const { return audio.isStandAlone(); }

    // Input or output level in dB; kMuteLevel mutes. Under engineLock; also called on the audio thread by the
    // auto-levels, so it posts only through the bridge's real-time-safe chain-header reflect.
    void setLevel(float dB, bool input, bool notify) noexcept { audio.setLevel(dB, input, notify); }
    float getInputLevel() const { return audio.getInputLevel(); }
    float getOutputLevel() const { return audio.getOutputLevel(); }
    float getInputGain() const { return audio.getInputGain(); }
    float getOutputGain() const { return audio.getOutputGain(); }

    // Meters and auto-level switches for the chain header. Any thread, no lock.
    float getInputMeter() const noexcept { return audio.getInputMeter(); }
    float getInputMeterAfterGain() const noexcept { return audio.getInputMeterAfterGain(); }
    float getOutputFollower() const noexcept { return audio.getOutputFollower(); }
    float getLimiterHold() const noexcept { return audio.getLimiterHold(); }
    static float meterDecibels(float value) noexcept { return tmn::AudioPath::meterDecibels(value); }
    void setInputAutoLevel(bool on) noexcept { audio.setInputAutoLevel(on); }
    void setOutputAutoLevel(bool on) noexcept { audio.setOutputAutoLevel(on); }
    bool getInputAutoLevel() const noexcept { return audio.getInputAutoLevel(); }
    bool getOutputAutoLevel() const noexcept { return audio.getOutputAutoLevel(); }

    // Limiter state, read under engineLock (or by tests between blocks).
    float getReleaseFactor() const noexcept { return audio.getReleaseFactor(); }
    float getLimiterGain() const noexcept { return audio.getLimiterGain(); }

    // Adds the denormal-noise pattern to count values; resizeDenormalNoise draws a pattern of n values. The pattern
    // is drawn whole at construction, so growing it on the audio thread draws and allocates nothing.
    void addDenormalNoise(float* samples, int count) noexcept { audio.addDenormalNoise(samples, count); }
    void resizeDenormalNoise(int count) { audio.resizeDenormalNoise(count); }

    // The live host's output limiter on one block whose output peak is blockPeak. Audio thread, under engineLock.
    void applyOutputLimiter(float** channels, int frames, float blockPeak, int blockChannels) noexcept {
        audio.applyOutputLimiter(channels, frames, blockPeak, blockChannels);
    }

protected:
    // The product fills the registry and the categories while the engine is built (LoadModuleCoreList,
    // LoadModuleCoreCategories).
    void addModuleRow(moduleCoreEntry row) { chainEditor.addRegistryRow(std::move(row)); }
    void addModuleCategory(moduleCategory category) { chainEditor.addCategory(std::move(category)); }
    // The chain itself, for test engines and benchmarks that place modules straight in it. Under engineLock.
    std::vector<qwxModuleCore*>& editableChain() noexcept { return chainEditor.editableModules(); }

    MainPanel* mainPanel = nullptr;  // the product's main panel, if any; written on the GUI thread under engineLock
    std::vector<mappableParameter> parameterTable = std::vector<mappableParameter>(tmn::kParameterTableSize);
    // 512 rows, filled by the product engine's constructor
    bool chunkReadInProgress = false;  // a chunk is being read; nested loads are refused
    unsigned lastChunkReadStatus = 0;  // tmn::ChunkRead flags of the last read
    bool tweakDialogOpen = false;      // a tweak dialog is shown; GUI thread

private:
    mutable std::recursive_mutex lock;           // see engineLock; outlives every part that takes it
    std::unique_ptr<EngineGuiBridge> guiBridge;  // this engine's way to its GUI; never null

    // The audio path's way back to the engine: the overridable block entry, the product's channel limit and the
    // chain header's level reflect.
    bool processHostBlock(float** channels, int frames, int channelCount) noexcept override;
    int hostChannelLimit() override;
    void levelsChanged() noexcept override;
    // The modules' way to the engine: the GUI bridge, the processing rate, the skip counter and the parameter table.
    EngineGuiBridge& moduleGuiBridge() const noexcept override { return *guiBridge; }
    float moduleProcessingRate() const noexcept override {
        return getSampleRate() * static_cast<float>(oversamplingFactor);
    }
    void raiseSkipCount() override { doSkipProcessing(); }
    void lowerSkipCount() override { dontSkipProcessing(); }
    qwxGenericNative* owningEngine() noexcept override { return this; }
    // The chain editor's way back to the engine: module creation, MIDI map upkeep and the module column.
    tmn::ModuleHost& moduleHost() noexcept override { return *this; }
    void mappingsInserted(int position) override { shiftMappingsForInsert(position); }
    void mappingsRemoved(int position) override { clearParamMap(position); }
    void mappingsMoved(int from, int to) override { moveMappings(from, to); }
    void mappingsVerified() override { verifyParamMap(); }
    bool hasMainPanel() const noexcept override { return mainPanel != nullptr; }
    void refreshModuleConfiguration(bool whole) override { guiBridge->refreshModuleConfiguration(whole); }
    // The program store's way back to the engine: chunks, the product's hooks, the file chooser and posted boxes.
    bool readingChunk() const noexcept override { return chunkReadInProgress; }
    void applyProgramChunk(const void* data, int size) override { setChunk(data, size, true); }
    void writeProgramChunk(std::vector<std::uint8_t>& data) override { getChunk(data); }
    void clearPreset() override { OnSetPreset(nullptr, 0, false); }
    void bankChanged() override { OnBankChanged(); }
    void programChanged() override { OnProgramChanged(); }
    std::string productName() override { return OnGetProductString(); }
    std::string chooseFile(const std::string& message, const std::string& wildcard, int style) override {
        return guiBridge->chooseFile(message, wildcard, style);
    }
    void postMessage(int style, const std::string& text) override { guiBridge->postMessage(style, text); }
    // MIDI input's way back to the engine: threads, the overridable MIDI entry, programs, parameters and panels.
    bool onGuiThread() const override { return guiBridge->isGuiThread(); }
    void requestGuiService() override { guiBridge->requestGuiService(); }
    int skipCount() const noexcept override { return getSkipCount(); }
    bool dispatchToEngine(int status, int data1, int data2) override { return OnMidi(status, data1, data2); }
    void loadRequestedProgram(int id) override { loadProgram(id); }
    void readBankBeforeProgramLoad() override {
        if (programs.rereadBankIfChanged()) OnBankChanged();
    }
    void requestProgramChange(int id) noexcept override { programs.requestProgramChange(id); }
    bool mappable(int module, int id) const override { return isMappable(module, id); }
    // Also the modules' way to the parameter table.
    const mappableParameter& parameterRow(int id) const noexcept override { return getParameterRow(id); }
    void setEngineParameter(int id, float value) override { setParameter(id, value); }
    void reflectModulePanel(qwxModuleCore& module, bool isSwitch) override;
    void reflectChainHeader() noexcept override { levelsChanged(); }

    // A program or chunk load would now run inside a modal loop of the GUI thread.
    bool loadWouldRunInModalLoop() const;
    void switchSessionLog();
    void stageChunk(std::span<const std::uint8_t> bytes, tmn::StagedChunk& staged);
    void stageModuleRecords(tmn::ByteReader& reader, tmn::StagedChunk& staged);
    void placeStagedChunk(tmn::StagedChunk& staged, bool fromBytes);
    // Posts the notice's message box through the bridge; it is shown after the restoring call, with the lock free.
    void postChunkReadNotice(const tmn::ChunkReadNotice& notice);

    tmn::ChainEditor chainEditor;             // registry, categories, the chain and its edits
    tmn::AudioPath audio;                     // levels, meters, fades, limiter and the chain walk
    tmn::ProgramStore programs;               // the bank, its programs and the current program
    tmn::MidiInput midi;                      // MIDI FIFO, dispatch, the MIDI map and the learn target
    std::atomic<float> sampleRate{44100.0f};  // host sample rate in Hz
    int oversamplingFactor = 1;               // processing-rate factor; always 1
    bool monoFlag = false;                    // stored in the preset chunk; always false
};

// The engine made by the last createNative call, null once that engine is deleted. An atomic, as instances are made
// and deleted on any host thread. Any thread but the audio thread.
extern std::atomic<qwxGenericNative*> theEngine;
