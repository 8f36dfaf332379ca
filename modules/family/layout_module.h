#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/delayline.h"
#include "dsp/valve/tube.h"
#include "engine/module/module_core.h"
#include "modules/family/live_object_source.h"
#include "modules/family/preset_layout.h"

namespace tmn {

// The bytes of a module's preset-data struct, as the family base takes them.
template <typename Block>
std::span<std::uint8_t> blockBytes(Block& block) noexcept {
    return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&block), sizeof block);
}

// The base of every module whose preset-data block a layout table describes (amps, cabinets, effects, tools, the
// plug-in host): the block and its table, the parameter plumbing with the level re-send, the shared preparation
// steps, and record access for panels and tweak dialogs.
// Every operation runs under engineLock (the base's locked accessors take it): OnProcess on the audio thread, the
// rest on the GUI thread. The tweak dialogs edit records in place from the GUI thread, so the per-sample code of a
// module never reads the block; it uses cached values and its building blocks' own copies.
class LayoutModule : public qwxModuleCore, public PresetLayoutOwner, public LiveObjectSource {
public:
    static constexpr int kOutputLevelId = 28;

    void OnPrepare() override;
    void OnUnprepare() override;
    ModulePanel* OnCreateGUI(MainPanel* owner, PanelPosition position) override;
    // Null data writes the coded defaults; otherwise min(size, block size) bytes are copied (none for a size of 0
    // or less) and a non-finite float word takes the default image's value.
    void OnSetPreset(const void* data, int size) override;
    bool OnAcceptsOlderPresets() override;
    int OnGetPresetSize() override;
    std::vector<std::uint8_t> OnGetPreset() override;
    std::string OnGetName() override;
    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue) override;
    int OnGetDefaultChannels() override;

    PresetLayout presetLayout() const override { return layout; }

    // The record of the type at the offset inside the block, or null when the layout has none there. The pointer
    // stays valid for the module's life. GUI thread.
    template <class Record>
    Record* record(int offset) noexcept {
        if (!findRecord(layout, offset, recordFieldType<Record>())) {
            return nullptr;
        }
        return reinterpret_cast<Record*>(block.data() + offset);
    }
    // The live valve stage that the TubeParameters record at the offset configures, or null.
    virtual qwxTube* liveTube(int recordOffset) noexcept;
    // The live filter that the GenfilterSettings record at the offset configures, where the module exposes one.
    virtual qwxGenfilter* liveFilter(int recordOffset) noexcept;
    // From liveTube, liveFilter and liveLevel with their counts. GUI thread.
    LiveObjects liveObjects(int recordOffset) noexcept override;

    // Preparation helpers for the block kinds: the block is prepared from its record, a member of the block. GUI
    // thread, inside a module's preparation.
    static void prepareFilter(qwxGenfilter& filter, const GenfilterSettings& settings, float rate) noexcept;
    static void prepareTube(qwxTube& tube, const TubeParameters& parameters, float rate);

protected:
    // The block and the valve stages are members of the derived class, constructed after this base; the derived
    // constructor ends with finishConstruction(). resendIds: the parameters OnPrepare re-sends, in order.
    LayoutModule(tmn::ModuleHost* host, std::string registryName, PresetLayout layout, std::span<const int> resendIds,
                 std::span<std::uint8_t> block, std::span<qwxTube> tubes);
    // Writes the coded defaults and keeps the resulting block as the default image.
    void finishConstruction();

    // A parameter was set: recompute what depends on it and act. For a stored field the value is the one read back;
    // for a command without bytes, the value set.
    virtual void applyFloat(int id, float value) = 0;
    virtual void applySwitch(int id, bool on);
    virtual void applyInt(int id, std::int32_t value);
    // The value of a reading without bytes.
    virtual float readFloat(int id);
    virtual std::int32_t readInt(int id);
    virtual bool readSwitch(int id);
    // The stored word of a value and back, for entries that convert their stored word.
    virtual float toStoredWord(int id, float value);
    virtual float fromStoredWord(int id, float word);
    // Prepares every building block at the processing rate from its record.
    virtual void prepareBlocks(float rate) = 0;
    // How many consecutive live objects the record at the offset configures (1 unless the module says more).
    virtual int liveTubeCount(int recordOffset) noexcept;
    virtual int liveFilterCount(int recordOffset) noexcept;
    // The live gain (and inverse gain) of a level record, for modules that have them; empty by default.
    virtual LiveObjects liveLevel(int recordOffset) noexcept;

    // Sends the stored values of the ids again through the locked setters, in order; ids without bytes are skipped.
    // OnPrepare runs it for the constructor's list before prepareBlocks; a module that interleaves re-sends with
    // its block set-ups passes an empty list and calls this from prepareBlocks.
    void resendStored(std::span<const int> ids);

    float storedFloat(int offset) const noexcept;
    void storeFloat(int offset, float value) noexcept;
    std::int32_t storedInt(int offset) const noexcept;
    void storeInt(int offset, std::int32_t value) noexcept;
    double storedDouble(int offset) const noexcept;
    void storeDouble(int offset, double value) noexcept;

    // A delay line's size from a stored value in samples: its integer part, at least 0 and at most 10 s of the
    // processing rate, with a deferred log line when the cap acts. Any thread.
    std::int32_t cappedLineSize(double samples) const noexcept;
    // Resizes a line from a handler: within its reserved capacity without allocating; beyond it the line
    // reallocates only on the GUI thread and is clamped to its capacity elsewhere, with a deferred log line. Any
    // thread under engineLock (a MIDI-mapped set arrives on the host's audio thread).
    void resizeLine(qwxDelayline& line, std::int32_t size);

private:
    // A float value the field takes: finite, or a -infinity where the field accepts one (as a stored block's read).
    static bool admitsValue(const LayoutField& field, float value) noexcept;
    // The value a get answers for a stored float field, converted where the entry says so.
    float floatValue(const LayoutField& field);
    void resendOne(int id);

    std::string name;                        // registry name
    std::string prepareScope;                // "<name>::OnPrepare"
    PresetLayout layout;                     // the block's field table
    std::span<const int> resendIds;          // ids re-sent by OnPrepare, in order
    std::span<std::uint8_t> block;           // the preset-data block (a member of the derived class)
    std::span<qwxTube> tubes;                // the valve stages in record order
    std::vector<std::uint8_t> defaultImage;  // the block after construction and the coded defaults
};

}  // namespace tmn
