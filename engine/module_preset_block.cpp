/*
 * Packs and unpacks a module's preset block under its engine's lock: two little-endian status
 * words, enabled and mono, then the module's own preset bytes, with lengths checked against
 * OnGetPresetSize.
 */
#include <algorithm>
#include <cstring>

#include "engine/byte_reader.h"
#include "engine/module_core.h"
#include "engine/trace_log.h"
#include "platform/locks.h"

namespace {

constexpr int32_t kStoredOn = 2006;
constexpr int kStatusWordsSize = 8;

// Low byte first; out must already hold offset + 4 bytes.
void writeWord(std::vector<std::uint8_t>& out, std::size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> qwxModuleCore::buildPresetBlock() {
    LockGuard lock(engineLock());
    // A negative preset size is taken as 0, so the block is never shorter than the two words.
    const int dataSize = std::max(OnGetPresetSize(), 0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(dataSize) + kStatusWordsSize, 0);
    writeWord(out, 0, enabled ? kStoredOn : 0);
    writeWord(out, 4, channelMode == 1 ? kStoredOn : 0);
    const std::vector<std::uint8_t> data = OnGetPreset();
    // Preset data shorter than the declared size leaves zero bytes behind it; longer data is cut
    // to that size.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), static_cast<std::size_t>(dataSize)),
                out.begin() + kStatusWordsSize);
    return out;
}

bool qwxModuleCore::applyPresetBlock(const std::uint8_t* block, int size) {
    LockGuard lock(engineLock());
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
    enabled = enabledWord == kStoredOn;
    channelMode = monoWord == kStoredOn ? 1 : 2;

    const int dataSize = std::max(OnGetPresetSize(), 0);
    const int expected = dataSize + kStatusWordsSize;
    // Example: preset size 100 makes expected 108. A 60-byte block gets the defaults and, if older
    // presets are accepted, 52 data bytes; a 120-byte block gets the defaults, then the first 100
    // data bytes.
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
    return true;
}
