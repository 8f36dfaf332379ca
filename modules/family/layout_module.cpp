#include "modules/family/layout_module.h"

#include <cstring>

#include "engine/bridge/panel_factory.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"

namespace tmn {

LayoutModule::LayoutModule(qwxGenericNative* engine, std::string registryName, PresetLayout layout,
                           std::span<const int> resendIds, std::span<std::uint8_t> block, std::span<qwxTube> tubes)
    : qwxModuleCore(engine),
      name(std::move(registryName)),
      prepareScope(name + "::OnPrepare"),
      layout(layout),
      resendIds(resendIds),
      block(block),
      tubes(tubes)
{
}

void LayoutModule::finishConstruction()
{
    OnSetPreset(nullptr, 0);
    defaultImage.assign(block.begin(), block.end());
}

void LayoutModule::OnPrepare()
{
    TRACE_SCOPE(prepareScope.c_str());
    for (int id : resendIds) {
        const LayoutField* field = findParameter(layout, id);
        if (!field) {
            continue;
        }
        if (field->type == FieldType::Switch) {
            int32_t word;
            std::memcpy(&word, block.data() + field->offset, sizeof word);
            setSwitchParameter(id, word == kSwitchOn);
        } else {
            setParameter(id, storedFloat(field->offset));
        }
    }
    prepareBlocks(getProcessingRate());
}

void LayoutModule::OnUnprepare() {}

ModulePanel* LayoutModule::OnCreateGUI(MainPanel* owner, PanelPosition position)
{
    return PanelFactory::instance().create(name, this, owner, position);
}

void LayoutModule::OnSetPreset(const void* data, int size)
{
    if (!data) {
        writeCodedDefaults(layout, block);
        return;
    }
    qwxGenericNative* owner = getEngine();
    applyStoredBlock(name, layout, [owner](int id) -> const mappableParameter& { return owner->getParameterRow(id); },
                     block, defaultImage, data, size);
}

bool LayoutModule::OnAcceptsOlderPresets() { return false; }

int LayoutModule::OnGetPresetSize() { return static_cast<int>(block.size()); }

std::vector<std::uint8_t> LayoutModule::OnGetPreset() { return {block.begin(), block.end()}; }

std::string LayoutModule::OnGetName() { return name; }

int LayoutModule::OnGetDefaultChannels() { return 1; }

bool LayoutModule::OnSetParameter(int id, float value, int, bool switchValue)
{
    const LayoutField* field = findParameter(layout, id);
    if (!field) {
        return false;
    }
    if (field->type == FieldType::Switch) {
        const int32_t word = switchValue ? kSwitchOn : 0;
        std::memcpy(block.data() + field->offset, &word, sizeof word);
        applySwitch(id, switchValue);
    } else if (field->type == FieldType::Float) {
        storeFloat(field->offset, value);
        applyFloat(id, storedFloat(field->offset));
    } else {
        return false;
    }
    if (field->resendsLevel) {
        if (const LayoutField* level = findParameter(layout, kOutputLevelId)) {
            qwxModuleCore::setParameter(kOutputLevelId, storedFloat(level->offset));
        }
    }
    return true;
}

bool LayoutModule::OnGetParameter(int id, float* value, int*, bool* switchValue)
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

void LayoutModule::applySwitch(int, bool) {}

qwxTube* LayoutModule::liveTube(int recordOffset) noexcept
{
    std::size_t index = 0;
    for (const LayoutField& field : layout) {
        if (field.type != FieldType::Tube) {
            continue;
        }
        if (field.offset == recordOffset) {
            return index < tubes.size() ? &tubes[index] : nullptr;
        }
        ++index;
    }
    return nullptr;
}

qwxGenfilter* LayoutModule::liveFilter(int) noexcept { return nullptr; }

float LayoutModule::storedFloat(int offset) const noexcept
{
    float value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void LayoutModule::storeFloat(int offset, float value) noexcept
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

void LayoutModule::prepareFilter(qwxGenfilter& filter, const GenfilterSettings& settings, float rate) noexcept
{
    filter.applySettingsAt(rate, &settings);
}

void LayoutModule::prepareTube(qwxTube& tube, const TubeParameters& parameters, float rate)
{
    tube.prepare(rate, &parameters);
}

}  // namespace tmn
