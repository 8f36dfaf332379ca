/*
 * Implements the base for modules whose preset-data block is described by a layout table. It
 * stores each parameter at its field's offset and answers gets from those bytes. It sends stored
 * values again at preparation and maps record offsets to the live objects they configure. Sets
 * check the field type and value, write the block, call the module's apply hook and may then
 * re-send one linked id. Fields whose offset is kNoBytes skip the block and go through the read
 * and apply hooks alone.
 */
#include "modules/family/layout_module.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/foundation/integer_conversions.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/panel_factory.h"
#include "engine/log/trace_log.h"

namespace tmn {

// Only views are kept here; the referenced bytes are not read until finishConstruction.
LayoutModule::LayoutModule(tmn::ModuleHost* host, std::string registryName, PresetLayout layout,
                           std::span<const int> resendIds, std::span<std::uint8_t> block, std::span<qwxTube> tubes)
    : qwxModuleCore(host),
      name(std::move(registryName)),
      prepareScope(name + "::OnPrepare"),
      layout(layout),
      resendIds(resendIds),
      block(block),
      tubes(tubes) {}

void LayoutModule::finishConstruction() {
    // Null data takes the coded-defaults branch, so the image copied next is exactly the defaults
    // that later preset loads use for non-finite words.
    OnSetPreset(nullptr, 0);
    defaultImage.assign(block.begin(), block.end());
}

void LayoutModule::OnPrepare() {
    TRACE_SCOPE(prepareScope.c_str());
    // The apply hooks run with the stored values first, so prepareBlocks sees the values they
    // cached.
    resendStored(resendIds);
    prepareBlocks(getProcessingRate());
}

void LayoutModule::resendStored(std::span<const int> ids) {
    for (int id : ids) {
        resendOne(id);
    }
}

void LayoutModule::resendOne(int id) {
    const LayoutField* field = findParameter(layout, id);
    // Unknown ids are skipped as well as fields without bytes, since neither has anything stored
    // to send.
    if (!field || field->offset == kNoBytes) {
        return;
    }
    switch (field->type) {
    case FieldType::Switch:
        // Only the exact kSwitchOn word reads as on; any other word reads as off.
        setSwitchParameter(id, storedInt(field->offset) == kSwitchOn);
        break;
    case FieldType::Int32:
        setIntParameter(id, storedInt(field->offset));
        break;
    case FieldType::Float:
    case FieldType::Float64:
        // Float64 fields are narrowed to float by floatValue, and converting float fields answer
        // their converted value.
        setParameter(id, floatValue(*field));
        break;
    // Record types such as Tube and Genfilter are not parameters, so they are not re-sent.
    default:
        break;
    }
}

void LayoutModule::OnUnprepare() {}

ModulePanel* LayoutModule::OnCreateGUI(MainPanel* owner, PanelPosition position) {
    return PanelFactory::instance().create(name, this, owner, position);
}

void LayoutModule::OnSetPreset(const void* data, int size) {
    if (!data) {
        writeCodedDefaults(layout, block);
        return;
    }
    const tmn::ModuleHost& owner = getHost();
    // The lambda lets applyStoredBlock look up each id's parameter row on the host. It captures
    // owner by reference, so it is valid only during this call.
    applyStoredBlock(
        name, layout, [&owner](int id) -> const mappableParameter& { return owner.parameterRow(id); }, block,
        defaultImage, data, size);
}

bool LayoutModule::OnAcceptsOlderPresets() { return false; }

int LayoutModule::OnGetPresetSize() { return static_cast<int>(block.size()); }

std::vector<std::uint8_t> LayoutModule::OnGetPreset() { return {block.begin(), block.end()}; }

std::string LayoutModule::OnGetName() { return name; }

int LayoutModule::OnGetDefaultChannels() { return 1; }

bool LayoutModule::OnSetParameter(int id, float value, int intValue, bool switchValue) {
    const LayoutField* field = findParameter(layout, id);
    if (!field) {
        return false;
    }
    // When stored is false the field has no bytes: a command or a reading handled only by the
    // hooks.
    const bool stored = field->offset != kNoBytes;
    switch (field->type) {
    case FieldType::Switch:
        if (stored) {
            // Storing exactly kSwitchOn or 0 lets the equality test on read give back the same
            // bool.
            storeInt(field->offset, switchValue ? kSwitchOn : 0);
        }
        applySwitch(id, switchValue);
        break;
    case FieldType::Int32:
        if (stored) {
            storeInt(field->offset, intValue);
        }
        applyInt(id, intValue);
        break;
    case FieldType::Float:
        // A rejected value returns false before anything is written, so the block keeps its old
        // word. For example, NaN is rejected everywhere, and -infinity is rejected unless the
        // field accepts it.
        if (!admitsValue(*field, value)) {
            return false;
        }
        if (stored) {
            // With a conversion, the block holds toStoredWord's result and value becomes
            // fromStoredWord of it, so applyFloat sees the same value a later get answers. The
            // default hooks are identities, so there value is unchanged.
            storeFloat(field->offset, field->convertsStoredWord ? toStoredWord(id, value) : value);
            value = floatValue(*field);
        }
        applyFloat(id, value);
        break;
    case FieldType::Float64:
        if (!admitsValue(*field, value)) {
            return false;
        }
        // The float is widened to double in the block, and narrowing it back for the hook gives
        // the same value.
        storeDouble(field->offset, value);
        applyFloat(id, floatValue(*field));
        break;
    default:
        return false;
    }
    // A negative resend id means no linked field. Otherwise the linked field's stored value is
    // pushed again after this field's store.
    if (field->resend.id >= 0) {
        resendOne(field->resend.id);
    }
    // The answer comes from the table entry, so a set that stored its value can still answer
    // false.
    return field->setAnswers;
}

bool LayoutModule::admitsValue(const LayoutField& field, float value) noexcept {
    // NaN and +infinity never pass; -infinity passes only where the field accepts it.
    return std::isfinite(value) || (field.acceptsNegativeInfinity && value == -std::numeric_limits<float>::infinity());
}

bool LayoutModule::OnGetParameter(int id, float* value, int* intValue, bool* switchValue) {
    const LayoutField* field = findParameter(layout, id);
    if (!field) {
        return false;
    }
    const bool stored = field->offset != kNoBytes;
    switch (field->type) {
    case FieldType::Switch:
        *switchValue = stored ? storedInt(field->offset) == kSwitchOn : readSwitch(id);
        break;
    case FieldType::Int32:
        *intValue = stored ? storedInt(field->offset) : readInt(id);
        break;
    case FieldType::Float:
    case FieldType::Float64:
        *value = stored ? floatValue(*field) : readFloat(id);
        break;
    default:
        return false;
    }
    // As with sets, the entry decides the answer even after the out-parameter has been written.
    return field->getAnswers;
}

float LayoutModule::floatValue(const LayoutField& field) {
    if (field.type == FieldType::Float64) {
        // The stored double is narrowed, so a value beyond float range reads back as an infinity.
        return static_cast<float>(storedDouble(field.offset));
    }
    const float word = storedFloat(field.offset);
    // The conversion hook receives the field's parameterId, not its offset.
    return field.convertsStoredWord ? fromStoredWord(field.parameterId, word) : word;
}

void LayoutModule::applySwitch(int, bool) {}

void LayoutModule::applyInt(int, std::int32_t) {}

float LayoutModule::readFloat(int) { return 0.0f; }

std::int32_t LayoutModule::readInt(int) { return 0; }

bool LayoutModule::readSwitch(int) { return false; }

float LayoutModule::toStoredWord(int, float value) { return value; }

float LayoutModule::fromStoredWord(int, float word) { return word; }

qwxTube* LayoutModule::liveTube(int recordOffset) noexcept {
    std::size_t index = 0;
    for (const LayoutField& field : layout) {
        if (field.type != FieldType::Tube) {
            continue;
        }
        if (field.offset == recordOffset) {
            // The index counts only Tube fields before this one, so the tubes span must follow the
            // layout's Tube order. An index past the span answers null.
            return index < tubes.size() ? &tubes[index] : nullptr;
        }
        ++index;
    }
    return nullptr;
}

qwxGenfilter* LayoutModule::liveFilter(int) noexcept { return nullptr; }

int LayoutModule::liveTubeCount(int) noexcept { return 1; }

int LayoutModule::liveFilterCount(int) noexcept { return 1; }

LiveObjects LayoutModule::liveLevel(int) noexcept { return {}; }

LiveObjects LayoutModule::liveObjects(int recordOffset) noexcept {
    LiveObjects objects;
    // A Tube record is checked first, then a Genfilter record. An offset matching neither goes to
    // liveLevel, whose default is empty.
    if (findRecord(layout, recordOffset, FieldType::Tube)) {
        objects.tubes = liveTube(recordOffset);
        // The count is zero whenever the pointer is null, so walking tubeCount entries never
        // dereferences null.
        objects.tubeCount = objects.tubes ? liveTubeCount(recordOffset) : 0;
        return objects;
    }
    if (findRecord(layout, recordOffset, FieldType::Genfilter)) {
        objects.filters = liveFilter(recordOffset);
        objects.filterCount = objects.filters ? liveFilterCount(recordOffset) : 0;
        return objects;
    }
    return liveLevel(recordOffset);
}

float LayoutModule::storedFloat(int offset) const noexcept {
    float value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void LayoutModule::storeFloat(int offset, float value) noexcept {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

std::int32_t LayoutModule::storedInt(int offset) const noexcept {
    std::int32_t value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void LayoutModule::storeInt(int offset, std::int32_t value) noexcept {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

double LayoutModule::storedDouble(int offset) const noexcept {
    double value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void LayoutModule::storeDouble(int offset, double value) noexcept {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

std::int32_t LayoutModule::cappedLineSize(double samples) const noexcept {
    // The capped size is returned either way, and the warning reports the size actually used.
    const CappedSize size = cappedSize(samples, delayLineCap(getProcessingRate()));
    if (size.capped) {
        pbLogDeferred(LogLevel::Warning, "delay line capped at %d samples", size.size);
    }
    return size.size;
}

void LayoutModule::resizeLine(qwxDelayline& line, std::int32_t size) {
    // The thread is checked on every call, so a set arriving off the GUI thread gets the
    // non-allocating path.
    const bool guiThread = getHost().moduleGuiBridge().isGuiThread();
    // Only a Clamped outcome is logged, and the log reports the line's size after clamping.
    if (line.resize(size, guiThread) == qwxDelayline::Resized::Clamped) {
        pbLogDeferred(LogLevel::Warning, "delay line clamped to its reserved %d samples", line.size());
    }
}

void LayoutModule::prepareFilter(qwxGenfilter& filter, const GenfilterSettings& settings, float rate) noexcept {
    filter.applySettingsAt(rate, &settings);
    // The state is cleared after the new settings are applied, so the filter starts from zero at
    // the new rate.
    filter.clearState();
}

void LayoutModule::prepareTube(qwxTube& tube, const TubeParameters& parameters, float rate) {
    tube.prepare(rate, &parameters);
}

}  // namespace tmn
