// The preset chunk reader: replaces the chain, the levels and the MIDI map from a chunk of any bytes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/bridge/message.h"
#include "engine/chain/mappable_parameter.h"
#include "engine/files/byte_reader.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/state/preset_chunk_layout.h"
#include "platform/locks.h"

using namespace tmn::chunk;

namespace {

// One module record's head.
struct RecordHead {
    std::string name;    // registry name, up to the first zero byte
    int32_t blockSize;   // the writer's block size
    int32_t storedSize;  // bytes that follow the head
};

// Reads the 40-byte head: the 32-byte name field, then the writer's block size and the stored size
// as 32-bit words. The caller first checks that 40 bytes remain, so the head always fits.
RecordHead readRecordHead(tmn::ByteReader& reader) {
    RecordHead head{};
    std::span<const uint8_t> name;
    reader.viewBytes(kNameFieldSize, name);
    // A name field with no zero byte keeps all 32 bytes as the name.
    const auto end = std::find(name.begin(), name.end(), uint8_t{0});
    head.name.assign(name.begin(), end);
    reader.readI32(head.blockSize);
    reader.readI32(head.storedSize);
    return head;
}

// A stored level limited to the levels' range in the parameter table; a non-finite one takes 0 dB.
float storedLevel(float dB) {
    return std::isfinite(dB) ? std::clamp(dB, tmn::kLowestLevelDb, tmn::kHighestLevelDb) : 0.0f;
}

}  // namespace

// Audio processing is paused and the engine lock is held for the whole read. Every return path
// resumes processing first. The call always returns true, and its outcome is kept in
// lastChunkReadStatus.
bool qwxGenericNative::OnSetPreset(const void* data, int size, bool) {
    TRACE_SCOPE("TMNNative::OnSetPreset");
    doSkipProcessing();
    LockGuard lock(engineLock());
    // A call that arrives while the flag is set leaves the current chain, levels and map
    // untouched. It only records the refusal.
    if (chunkReadInProgress) {
        pbLog(tmn::LogLevel::Warning, "setPreset refused; a preset is still being loaded");
        lastChunkReadStatus = tmn::ChunkRead::kRefused;
        dontSkipProcessing();
        return true;
    }
    chunkReadInProgress = true;
    lastChunkReadStatus = tmn::ChunkRead::kOk;
    if (mainPanel) guiBridge->freezeMainPanelOnce();
    // The modules are deleted before anything is checked, so a rejected chunk leaves an empty
    // chain behind.
    deleteCurrentModules();

    // With no data, both levels go to 0 dB and the chain stays empty. The MIDI map is not touched
    // on this path.
    if (!data) {
        setLevel(0.0f, false, true);
        setLevel(0.0f, true, true);
        prepareProcessing();
    } else {
        // A negative size becomes an empty span. The reader then sees fewer than 76 bytes and
        // reports a changed format.
        readChunkBody({static_cast<const uint8_t*>(data), static_cast<std::size_t>(std::max(size, 0))});
    }

    if (mainPanel) guiBridge->refreshModuleConfiguration(false);
    // Status bits are OR-ed together over the read. When any record was skipped, the map just read
    // describes a chain that differs from the one built, so it is replaced by the default
    // mappings.
    if (lastChunkReadStatus & tmn::ChunkRead::kModuleSkipped) {
        clearParamMap(-1);
        addDefaultMappings(-1);
        verifyParamMap();
    }
    chunkReadInProgress = false;
    dontSkipProcessing();
    return true;
}

// The header is checked before anything is applied: the first 4 bytes must equal the first 4 bytes
// of the unique id, and the version must be 10.
void qwxGenericNative::readChunkBody(std::span<const uint8_t> bytes) {
    const std::string code = OnGetUniqueId();
    tmn::ByteReader reader(bytes);
    std::span<const uint8_t> storedCode;
    int32_t version = 0;
    reader.viewBytes(4, storedCode);
    reader.readI32(version);
    // The size test catches a chunk shorter than 4 bytes. The id length test keeps memcmp inside a
    // shorter id.
    const bool codeMatches =
        storedCode.size() == 4 && code.size() >= 4 && std::memcmp(storedCode.data(), code.data(), 4) == 0;
    // Any failed test rejects the whole chunk. For example, a 75-byte chunk with the right code
    // and version is still rejected. The chain stays empty, and the levels and map keep their
    // values.
    if (bytes.size() < kHeaderSize || !codeMatches || version != kFormatVersion) {
        lastChunkReadStatus |= tmn::ChunkRead::kFormatChanged;
        qwxMessage(tmn::msg::kOk | tmn::msg::kIconInformation,
                   "The preset file format has changed.\nThis %s preset is invalid.", OnGetProductString().c_str());
        return;
    }
    TRACE_SCOPE("setPreset -> applying datablock");
    float input = 0.0f;
    float output = 0.0f;
    int32_t entries = 0;
    // Only the input level (offset 12), the output level (16) and the map count (72) are read from
    // the header. The mono word and the oversampling factor at 56 are skipped and set to defaults
    // below.
    reader.seek(kInputLevelOffset);
    reader.readF32(input);
    reader.readF32(output);
    reader.seek(kMapCountOffset);
    reader.readI32(entries);
    setLevel(storedLevel(input), true, true);
    setLevel(storedLevel(output), false, true);
    monoFlag = false;
    oversamplingFactor = 1;

    std::vector<midiMapEntry> stored;
    // Only whole 16-byte entries count, and a negative count means none. Example: 100 bytes after
    // the header and a count of 10 gives 6 entries read and 4 bytes left.
    const std::size_t present = reader.remaining() / kMapEntrySize;
    const std::size_t wanted = entries > 0 ? static_cast<std::size_t>(entries) : 0;
    for (std::size_t i = 0; i < std::min(wanted, present); ++i) {
        midiMapEntry entry;
        reader.readI32(entry.module);
        reader.readI32(entry.parameterId);
        reader.readI32(entry.status);
        reader.readI32(entry.data1);
        stored.push_back(entry);
    }
    // The entries read so far replace the map even when the list was cut short.
    midi.replaceEntries(std::move(stored));
    // A count larger than the entries present leaves fewer than 16 bytes. That is too few for a
    // 40-byte record head, so reading stops here.
    if (wanted > present) return;
    readModuleRecords(reader);
}

// Module records from the reader's position to the end. A record whose head is cut short ends the reading quietly.
void qwxGenericNative::readModuleRecords(tmn::ByteReader& reader) {
    // Numbers the modules added to the new chain, starting at 1, for the messages. Skipped records
    // do not advance it.
    int moduleNumber = 1;
    // Trailing bytes shorter than a record head are ignored.
    while (reader.remaining() >= kRecordHeadSize) {
        const RecordHead head = readRecordHead(reader);
        // Example: a stored size of 500 with 300 bytes left does not fit, and neither does a
        // negative size.
        const bool fits = head.storedSize >= 0 && static_cast<std::size_t>(head.storedSize) <= reader.remaining();
        // The module is looked up before the size test, so an unknown name is flagged skipped
        // whether or not its block fits.
        qwxModuleCore* module = createNewModule(head.name);
        if (!module) {
            lastChunkReadStatus |= tmn::ChunkRead::kModuleSkipped;
            // With an unknown module and a block past the end, the next head cannot be located, so
            // reading stops.
            if (!fits) return;
            reader.skip(static_cast<std::size_t>(head.storedSize));
            continue;
        }
        // A known module whose block runs past the end is still added, with default settings.
        // Nothing after it is read.
        if (!fits) {
            lastChunkReadStatus |= tmn::ChunkRead::kRecordPastEnd;
            pbLog(tmn::LogLevel::Bug, "Preset may be screwed.");
            qwxMessage(tmn::msg::kOk,
                       "Preset information may be corrupt.\nThe settings for module number %d\nhave been reset to "
                       "default values.",
                       moduleNumber);
            module->applyPresetBlock(nullptr, 0);
            module->prepare();
            chainEditor.editableModules().push_back(module);
            return;
        }
        std::span<const uint8_t> block;
        reader.viewBytes(static_cast<std::size_t>(head.storedSize), block);
        // Only a writer's block larger than this module's is refused; an equal or smaller one is
        // applied. The number of bytes passed is the stored size, not the block size.
        if (head.blockSize > module->getPresetBlockSize()) {
            lastChunkReadStatus |= tmn::ChunkRead::kNewerBlock;
            pbLog(tmn::LogLevel::Bug, "Preset may be newer than program.");
            qwxMessage(tmn::msg::kOk,
                       "Preset information may belong to a newer version of this program.\nThe settings for module "
                       "number %d have been reset to default values.",
                       moduleNumber);
            module->applyPresetBlock(nullptr, 0);
        } else {
            module->applyPresetBlock(block.data(), head.storedSize);
        }
        // Each module is prepared after its block is applied, then appended to the chain in record
        // order.
        module->prepare();
        chainEditor.editableModules().push_back(module);
        ++moduleNumber;
    }
}
