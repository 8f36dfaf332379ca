/*
 * Keeps a module's parameters in a byte block described by a layout table and moves values between
 * that block, the engine and the module's hooks. Construction ends with finishConstruction, which
 * writes the coded defaults and keeps a copy of the block as the default image that later preset
 * loads fall back on. OnPrepare sends the listed stored values again before preparing the blocks
 * at the processing rate. OnSetParameter writes the block first and then passes the value read
 * back to the hook, so the hook sees what a later get would answer.
 */
#include "modules/family/amplifier_module.h"

#include <cstring>

#include "engine/bridge/panel_factory.h"
#include "engine/log/trace_log.h"

namespace tmn {

// Only views of the block, the ids and the tubes are kept, so the bytes and stages they reference
// must outlive the module.
AmplifierModule::AmplifierModule(qwxGenericNative* engine, std::string registryName, PresetLayout layout,
                                 std::span<const int> resendIds, std::span<std::uint8_t> block,
                                 std::span<qwxTube> tubes)
    : qwxModuleCore(engine),
      name(std::move(registryName)),
      prepareScope(name + "::OnPrepare"),
      layout(layout),
      resendIds(resendIds),
      block(block),
      tubes(tubes)
{
}

void AmplifierModule::finishConstruction()
{
    // Null data takes the coded-defaults branch, so the image copied on the next line holds
    // exactly the defaults and not whatever the block held before.
    OnSetPreset(nullptr, 0);
    defaultImage.assign(block.begin(), block.end());
}

void AmplifierModule::OnPrepare()
{
    TRACE_SCOPE(prepareScope.c_str());
    // Ids missing from the layout are skipped. A switch field is sent as on only when its 32-bit
    // word equals kSwitchOn, and every other field is sent as a float.
    for (int id : resendIds) {
        const LayoutField* field = findParameter(layout, id);
        if (!field) {
            continue;
        }
        if (field->type == FieldType::Switch) {
            int32_t word;
            // memcpy reads the word without requiring the field's offset to be aligned for
            // int32_t.
            std::memcpy(&word, block.data() + field->offset, sizeof word);
            setSwitchParameter(id, word == kSwitchOn);
        } else {
            setParameter(id, storedFloat(field->offset));
        }
    }
    // This runs after the re-sends, so the hooks have already seen the stored values when the
    // blocks are prepared.
    prepareBlocks(getProcessingRate());
}

void AmplifierModule::OnUnprepare() {}

ModulePanel* AmplifierModule::OnCreateGUI(MainPanel* owner, PanelPosition position)
{
    return PanelFactory::instance().create(name, this, owner, position);
}

void AmplifierModule::OnSetPreset(const void* data, int size)
{
    if (!data) {
        writeCodedDefaults(layout, block);
        return;
    }
    // With non-null data the default image is passed along, so the loaded block can take values
    // from it.
    applyStoredBlock(name, layout, block, defaultImage, data, size);
}

bool AmplifierModule::OnAcceptsOlderPresets() { return false; }

int AmplifierModule::OnGetPresetSize() { return static_cast<int>(block.size()); }

std::vector<std::uint8_t> AmplifierModule::OnGetPreset() { return {block.begin(), block.end()}; }

std::string AmplifierModule::OnGetName() { return name; }

int AmplifierModule::OnGetDefaultChannels() { return 1; }

bool AmplifierModule::OnSetParameter(int id, float value, int, bool switchValue)
{
    const LayoutField* field = findParameter(layout, id);
    if (!field) {
        return false;
    }
    if (field->type == FieldType::Switch) {
        // Storing exactly kSwitchOn or 0 lets OnGetParameter's equality test read back the same
        // bool.
        const int32_t word = switchValue ? kSwitchOn : 0;
        std::memcpy(block.data() + field->offset, &word, sizeof word);
        applySwitch(id, switchValue);
    } else if (field->type == FieldType::Float) {
        storeFloat(field->offset, value);
        // The hook receives the float read back from the block; a memcpy round trip leaves it
        // bit-identical to value.
        applyFloat(id, storedFloat(field->offset));
    } else {
        // Any other field type, such as a record, is refused before anything is written.
        return false;
    }
    // After its own store, a field flagged resendsLevel pushes the stored output level to the
    // engine again through the base's setParameter. This only happens when the layout has that id.
    if (field->resendsLevel) {
        if (const LayoutField* level = findParameter(layout, kOutputLevelId)) {
            qwxModuleCore::setParameter(kOutputLevelId, storedFloat(level->offset));
        }
    }
    return true;
}

bool AmplifierModule::OnGetParameter(int id, float* value, int*, bool* switchValue)
{
    const LayoutField* field = findParameter(layout, id);
    if (!field) {
        return false;
    }
    if (field->type == FieldType::Switch) {
        int32_t word;
        std::memcpy(&word, block.data() + field->offset, sizeof word);
        *switchValue = word == kSwitchOn;
        return true;
    }
    if (field->type == FieldType::Float) {
        *value = storedFloat(field->offset);
        return true;
    }
    return false;
}

void AmplifierModule::applySwitch(int, bool) {}

qwxTube* AmplifierModule::liveTube(int recordOffset) noexcept
{
    std::size_t index = 0;
    for (const LayoutField& field : layout) {
        if (field.type != FieldType::Tube) {
            continue;
        }
        if (field.offset == recordOffset) {
            // Tubes are matched by counting Tube fields in layout order. For example, with Tube
            // fields at offsets 40 and 96, offset 96 gives index 1 and so tubes[1]. An index past
            // the span answers null.
            return index < tubes.size() ? &tubes[index] : nullptr;
        }
        ++index;
    }
    return nullptr;
}

// By default no record maps to a live filter.
qwxGenfilter* AmplifierModule::liveFilter(int) noexcept { return nullptr; }

float AmplifierModule::storedFloat(int offset) const noexcept
{
    float value;
    // memcpy avoids an unaligned float read at an arbitrary offset.
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void AmplifierModule::storeFloat(int offset, float value) noexcept
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

void AmplifierModule::prepareFilter(qwxGenfilter& filter, int recordOffset, float rate) noexcept
{
    filter.applySettingsAt(rate, record<GenfilterSettings>(recordOffset));
}

void AmplifierModule::prepareTube(qwxTube& tube, int recordOffset, float rate)
{
    tube.prepare(rate, record<TubeParameters>(recordOffset));
}

}  // namespace tmn
