/*
 * Builds and applies a module's preset block under engineLock. The block holds two 32-bit switch
 * words (enabled, mono) followed by exactly OnGetPresetSize bytes of the module's data. Applying
 * copes with a missing, short or long block by setting defaults first.
 */
#include <algorithm>

#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/state/preset_chunk_layout.h"
#include "platform/locks.h"
#include "platform/stored_switch.h"

using tmn::kSwitchOn;

namespace {

constexpr int kStatusWordsSize = 8;

}  // namespace

std::vector<std::uint8_t> qwxModuleCore::buildPresetBlock() {
    LockGuard lock(engineLock());
    // A negative declared size counts as 0.
    const auto dataSize = static_cast<std::size_t>(std::max(OnGetPresetSize(), 0));
    tmn::ByteWriter writer;
    writer.writeI32(enabled ? kSwitchOn : 0);
    writer.writeI32(channelMode == 1 ? kSwitchOn : 0);
    const std::vector<std::uint8_t> data = OnGetPreset();
    // Data longer than the declared size is cut and shorter data is zero-padded, so the block is
    // always 8 + dataSize bytes.
    const std::size_t copied = std::min(data.size(), dataSize);
    writer.writeBytes({data.data(), copied});
    writer.writeZeros(dataSize - copied);
    return writer.take();
}

bool qwxModuleCore::applyPresetBlock(const std::uint8_t* block, int size) {
    LockGuard lock(engineLock());
    // No block, or fewer than the two status words: the module is enabled and given defaults, and
    // channelMode is left as it was.
    if (!block || size < kStatusWordsSize) {
        enabled = true;
        OnSetPreset(nullptr, 0);
        return true;
    }
    tmn::ByteReader reader({block, static_cast<std::size_t>(size)});
    int32_t enabledWord = 0;
    int32_t monoWord = 0;
    reader.readI32(enabledWord);
    reader.readI32(monoWord);
    enabled = enabledWord == kSwitchOn;
    // Any word other than kSwitchOn reads as off, which gives channel mode 2.
    channelMode = monoWord == kSwitchOn ? 1 : 2;

    const int dataSize = std::max(OnGetPresetSize(), 0);
    const int expected = dataSize + kStatusWordsSize;
    // For example, with dataSize 100 a block of 60 bytes is not the expected 108. Defaults are set
    // first, then 52 bytes are applied only if the module accepts older presets. A block of 120
    // bytes passes only 100 bytes.
    if (size != expected) {
        pbLog(tmn::LogLevel::Status,
              "Module preset size differs from current version, probably an old version. Applying default values "
              "first.");
        OnSetPreset(nullptr, 0);
        if (size < expected && !OnAcceptsOlderPresets()) {
            pbLog(tmn::LogLevel::Status, "Module does not accept older version presets");
            return true;
        }
    }
    OnSetPreset(block + kStatusWordsSize, std::min(size - kStatusWordsSize, dataSize));
    // The answer is true on every path.
    return true;
}
