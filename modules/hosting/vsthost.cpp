/*
 * Hosts a VST plug-in between two gain stages and keeps its identity and program state in a fixed
 * block. OnPrepare loads the plug-in named in the block once, hands it the stored chunk or
 * parameter values, and re-applies both levels. OnGetPreset reads the id, name and state back from
 * the plug-in into the block before the base class copies it out. The level parameters reach
 * applyFloat as dB and are kept as linear gains for OnProcess.
 */
#include "modules/hosting/vsthost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using VsthostData = VsthostPresetData;

// The four identity and state fields have no parameter id and are stored unchecked. The two levels
// are parameters with default 0 dB. The program and manage controls are parameters that are not
// stored in the block.
constexpr std::array<LayoutField, 9> kVsthostLayout{
    int32Field(TMN_FIELD(VsthostData, uniqueId), -1, 0),
    uncheckedSpan(TMN_FIELD(VsthostData, name)),
    int32Field(TMN_FIELD(VsthostData, dataByteCount), -1, 0),
    int32Field(TMN_FIELD(VsthostData, parameterCount), -1, 0),
    uncheckedSpan(TMN_FIELD(VsthostData, data)),
    floatField(TMN_FIELD(VsthostData, inputLevel), vsthost::kInputLevelId, 0.0f).answering(false, true),
    floatField(TMN_FIELD(VsthostData, outputLevel), LayoutModule::kOutputLevelId, 0.0f).answering(false, true),
    unstoredParameter(vsthost::kProgramId, FieldType::Int32).answering(false, false),
    unstoredParameter(vsthost::kManageId, FieldType::Switch).answering(false, false),
};
// The layout must fit inside the block's bytes, checked at compile time.
static_assert(fitsBlock(kVsthostLayout, sizeof(VsthostData)));

// One byte less than the 64-byte name field, leaving room for the terminating zero.
constexpr std::size_t kStoredNameBytes = 63;

// Multiplies the channel by the gain in runs of four samples and a tail.
void applyGain(float* channel, int frames, float gain) noexcept {
    // Four frames per step, then up to three leftover frames one at a time.
    int i = 0;
    for (; i + 4 <= frames; i += 4) {
        channel[i] *= gain;
        channel[i + 1] *= gain;
        channel[i + 2] *= gain;
        channel[i + 3] *= gain;
    }
    for (; i < frames; ++i) channel[i] *= gain;
}

}  // namespace

vsthost::vsthost(tmn::ModuleHost* host)
    : LayoutModule(host, "vsthost", kVsthostLayout, {}, blockBytes(data), {}),
      plugin(host ? &host->moduleGuiBridge() : nullptr) {
    finishConstruction();
}

int vsthost::OnGetDefaultChannels() { return 2; }

void vsthost::OnPrepare() {
    TRACE_SCOPE("vsthost::OnPrepare");
    // A plug-in that is already loaded keeps its current state; the stored state is applied only
    // right after loading.
    if (!plugin.isLoaded()) {
        // The name ends at the first zero byte, or after all 64 bytes when none is present.
        const auto* nameEnd = std::find(std::begin(data.name), std::end(data.name), std::uint8_t{0});
        const std::string name(reinterpret_cast<const char*>(data.name), reinterpret_cast<const char*>(nameEnd));
        plugin.loadPlugin(static_cast<GuiParent>(getPanel()), data.uniqueId, name);
        restoreState();
    }
    qwxModuleCore::setParameter(kInputLevelId, data.inputLevel);
    qwxModuleCore::setParameter(kOutputLevelId, data.outputLevel);
}

void vsthost::restoreState() {
    // Counts from a preset that would read past the data area are rejected, and the plug-in keeps
    // its default state.
    if (data.dataByteCount < 0 || data.dataByteCount > kMaxStoredBytes || data.parameterCount > kMaxStoredParams) {
        pbLog(LogLevel::Warning, "vsthost: the stored plug-in state (%d bytes, %d params) exceeds the data area",
              data.dataByteCount, data.parameterCount);
        return;
    }
    // A parameter count of 0 (or a negative one) means the data area holds a chunk of
    // dataByteCount bytes.
    if (data.parameterCount < 1) {
        plugin.setChunk(data.dataByteCount, data.data);
        return;
    }
    std::vector<float> values(static_cast<std::size_t>(data.parameterCount));
    // The values are copied out of the byte area into a float vector, so the plug-in receives
    // properly aligned floats.
    std::memcpy(values.data(), data.data, values.size() * sizeof(float));
    plugin.setParams(values.data(), data.parameterCount);
}

std::vector<std::uint8_t> vsthost::OnGetPreset() {
    TRACE_SCOPE("vsthost::OnGetPreset");
    // The counts are cleared first, so when storeState gives up on oversized state the block
    // records no state at all.
    data.dataByteCount = 0;
    data.parameterCount = 0;
    data.uniqueId = plugin.getUniqueID();
    const std::string& name = plugin.getName();
    const std::size_t nameBytes = std::min(name.size(), kStoredNameBytes);
    std::memcpy(data.name, name.data(), nameBytes);
    data.name[nameBytes] = 0;
    storeState();
    return LayoutModule::OnGetPreset();
}

void vsthost::storeState() {
    std::int64_t byteCount = 0;
    std::vector<std::uint8_t> chunk = plugin.getChunk(byteCount);
    pbLog(LogLevel::Verbose, "m_VSThost.getChunk returns %d bytes", static_cast<int>(byteCount));
    std::vector<float> values;
    int parameterCount = 0;
    // A plug-in that gives no chunk is stored by its parameter values instead: 100 parameters take
    // 400 bytes.
    if (byteCount == 0) {
        values = plugin.getParams(parameterCount);
        byteCount = std::int64_t{4} * parameterCount;
        pbLog(LogLevel::Verbose, "m_VSThost.getParams returns %d bytes (%d params) ", static_cast<int>(byteCount),
              parameterCount);
    }
    // Over 10240 bytes: the user is told, and the counts stay at 0 from OnGetPreset.
    if (byteCount > kMaxStoredBytes) {
        getHost().moduleGuiBridge().postMessage(
            msg::kOk | msg::kIconExclamation,
            "The VST plug-in " + plugin.getName() +
                "\nrequires a program storage larger than Tormalin Mk II\ncan supply.\nIts program has not been "
                "saved. You will have to recreate\nthe program the next time you open this Tormalin Mk II preset.");
        return;
    }
    // A positive parameter count means the values were taken, so they are the bytes to copy.
    const void* source = parameterCount > 0 ? static_cast<const void*>(values.data()) : chunk.data();
    if (byteCount > 0) std::memcpy(data.data, source, static_cast<std::size_t>(byteCount));
    data.dataByteCount = static_cast<std::int32_t>(byteCount);
    data.parameterCount = parameterCount;
}

void vsthost::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Input gain before the plug-in and output gain after it, applied in place on every channel.
    for (int c = 0; c < channelCount; ++c) applyGain(channels[c], frames, inputGain);
    plugin.processReplacing(channels, frames, channelCount, getProcessingRate());
    for (int c = 0; c < channelCount; ++c) applyGain(channels[c], frames, outputGain);
}

void vsthost::OnMidi(int status, int data1, int data2) { plugin.enqueueMidi(status, data1, data2); }

void vsthost::applyFloat(int id, float value) {
    if (id == kInputLevelId) inputGain = gainFromDb(value);
    if (id == kOutputLevelId) outputGain = gainFromDb(value);
}

void vsthost::applyInt(int id, std::int32_t value) {
    if (id == kProgramId) plugin.loadPreset(value);
}

void vsthost::applySwitch(int id, bool) {
    if (id == kManageId) plugin.managePlugins(static_cast<GuiParent>(getPanel()));
}

void vsthost::prepareBlocks(float) {}
