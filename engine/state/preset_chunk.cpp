// The engine's preset chunk: the entry points, the writer and the reader. The reader replaces the chain, the levels
// and the MIDI map from a chunk of any bytes: the chunk is read, and its modules made and prepared, with engineLock
// free; the new chain is swapped in under the lock, and the replaced modules are deleted after it is released.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/chain/mappable_parameter.h"
#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/state/preset_chunk_layout.h"
#include "engine/state/staged_chunk.h"
#include "platform/locks.h"
#include "platform/stored_switch.h"
#include "platform/utf8_truncate.h"

using namespace tmn::chunk;

namespace {

// One module record's head.
struct RecordHead {
    std::string name;    // registry name, up to the first zero byte
    int32_t blockSize;   // the writer's block size
    int32_t storedSize;  // bytes that follow the head
};

RecordHead readRecordHead(tmn::ByteReader& reader) {
    RecordHead head{};
    std::span<const uint8_t> name;
    reader.viewBytes(kNameFieldSize, name);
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

// The state is read under engineLock alone: the audio thread waits its bounded time and plays on, without a skip or a
// fade.
bool qwxGenericNative::getChunk(std::vector<std::uint8_t>& data) {
    OnGetPreset(data);
    return true;
}

bool qwxGenericNative::setChunk(const void* data, int size, bool isProgram) {
    if (loadWouldRunInModalLoop()) {
        pbLog(tmn::LogLevel::Warning, "setChunk refused; a dialog or menu is open");
        return false;
    }
    doSkipProcessing();
    {
        LockGuard lock(engineLock());
        if (chunkReadInProgress) {
            pbLog(tmn::LogLevel::Warning, "setChunk refused; a preset is still being loaded");
            dontSkipProcessing();
            return false;
        }
    }
    const bool answer = OnSetPreset(data, size, isProgram);
    programs.noteChunkLoaded(isProgram);
    dontSkipProcessing();
    return answer;
}

unsigned qwxGenericNative::getLastChunkReadStatus() const {
    LockGuard lock(engineLock());
    return lastChunkReadStatus;
}

void qwxGenericNative::OnGetPreset(std::vector<std::uint8_t>& data) {
    TRACE_SCOPE("qwxGenericNative::OnGetPreset");
    LockGuard lock(engineLock());
    verifyParamMap();

    std::size_t size = kHeaderSize + kMapEntrySize * midi.entries().size();
    for (qwxModuleCore* module : chainEditor.modules())
        size += kRecordHeadSize + static_cast<std::size_t>(module->getPresetBlockSize());

    tmn::ByteWriter writer;
    const std::string code = OnGetUniqueId();
    char productCode[4] = {};
    std::memcpy(productCode, code.data(), std::min<std::size_t>(code.size(), 4));
    writer.writeBytes({reinterpret_cast<const uint8_t*>(productCode), 4});
    writer.writeI32(kFormatVersion);
    writer.writeI32(0);
    writer.writeF32(audio.getInputLevel());
    writer.writeF32(audio.getOutputLevel());
    writer.writeI32(monoFlag ? tmn::kSwitchOn : 0);
    writer.writeZeros(32);
    writer.writeI32(oversamplingFactor);
    writer.writeZeros(12);
    writer.writeI32(static_cast<int32_t>(midi.entries().size()));
    for (const midiMapEntry& entry : midi.entries()) {
        writer.writeI32(entry.module);
        writer.writeI32(entry.parameterId);
        writer.writeI32(entry.status);
        writer.writeI32(entry.data1);
    }
    for (qwxModuleCore* module : chainEditor.modules()) {
        const std::string name = module->OnGetName();
        const std::size_t nameBytes = tmn::utf8PrefixLength(name, kNameFieldSize - 1);
        writer.writeBytes({reinterpret_cast<const uint8_t*>(name.data()), nameBytes});
        writer.writeZeros(kNameFieldSize - nameBytes);
        writer.writeI32(module->getPresetBlockSize());
        const std::vector<std::uint8_t> block = module->buildPresetBlock();
        writer.writeI32(static_cast<int32_t>(block.size()));
        writer.writeBytes(block);
    }
    pbLog(tmn::LogLevel::Verbose, "Total preset size generated was %d bytes", static_cast<int>(writer.size()));
    if (writer.size() != size)
        pbLog(tmn::LogLevel::Bug, "Preset size %d differs from %d", static_cast<int>(writer.size()),
              static_cast<int>(size));
    data = writer.take();
}

bool qwxGenericNative::OnSetPreset(const void* data, int size, bool) {
    TRACE_SCOPE("TMNNative::OnSetPreset");
    doSkipProcessing();
    {
        LockGuard lock(engineLock());
        if (chunkReadInProgress) {
            pbLog(tmn::LogLevel::Warning, "setPreset refused; a preset is still being loaded");
            lastChunkReadStatus = tmn::ChunkRead::kRefused;
            dontSkipProcessing();
            return true;
        }
    }
    tmn::StagedChunk staged;
    if (data) stageChunk({static_cast<const uint8_t*>(data), static_cast<std::size_t>(std::max(size, 0))}, staged);
    {
        LockGuard lock(engineLock());
        chunkReadInProgress = true;
        if (mainPanel) guiBridge->freezeMainPanelOnce();
        placeStagedChunk(staged, data != nullptr);
        if (mainPanel) guiBridge->refreshModuleConfiguration(false);
        if (lastChunkReadStatus & tmn::ChunkRead::kModuleSkipped) {
            clearParamMap(-1);
            addDefaultMappings(-1);
            verifyParamMap();
        }
        chunkReadInProgress = false;
    }
    dontSkipProcessing();
    return true;
}

// Under engineLock, in constant time but for the panels: the chain's panels go, the chain is exchanged for the staged
// modules (the replaced ones go back to the staged chunk), the levels and the map are set and the read's boxes posted
// (the GUI thread shows them after the call, with the lock free).
void qwxGenericNative::placeStagedChunk(tmn::StagedChunk& staged, bool fromBytes) {
    for (qwxModuleCore* module : chainEditor.modules()) module->destroyGUI();
    std::vector<qwxModuleCore*> replaced;
    replaced.swap(chainEditor.editableModules());
    clearParamMap(-1);
    verifyParamMap();
    if (!fromBytes) {
        setLevel(0.0f, false, true);
        setLevel(0.0f, true, true);
        prepareProcessing();
    } else if (staged.headerRead) {
        setLevel(staged.inputLevel, true, true);
        setLevel(staged.outputLevel, false, true);
        monoFlag = false;
        oversamplingFactor = 1;
        midi.replaceEntries(std::move(staged.mapEntries));
        chainEditor.editableModules().swap(staged.modules);
    }
    staged.modules.swap(replaced);
    lastChunkReadStatus = staged.status;
    for (const tmn::ChunkReadNotice& notice : staged.notices) postChunkReadNotice(notice);
}

void qwxGenericNative::postChunkReadNotice(const tmn::ChunkReadNotice& notice) {
    const std::string module = std::to_string(notice.moduleNumber);
    switch (notice.kind) {
    case tmn::ChunkReadNotice::Kind::formatChanged:
        guiBridge->postMessage(
            tmn::msg::kOk | tmn::msg::kIconInformation,
            "The preset file format has changed.\nThis " + OnGetProductString() + " preset is invalid.");
        break;
    case tmn::ChunkReadNotice::Kind::recordPastEnd:
        pbLog(tmn::LogLevel::Bug, "Preset may be screwed.");
        guiBridge->postMessage(tmn::msg::kOk, "Preset information may be corrupt.\nThe settings for module number " +
                                                  module + "\nhave been reset to default values.");
        break;
    case tmn::ChunkReadNotice::Kind::newerBlock:
        pbLog(tmn::LogLevel::Bug, "Preset may be newer than program.");
        guiBridge->postMessage(tmn::msg::kOk,
                               "Preset information may belong to a newer version of this program.\nThe settings for "
                               "module number " +
                                   module + " have been reset to default values.");
        break;
    }
}

// With engineLock free (unless the caller holds it): the header, the levels and the map entries.
void qwxGenericNative::stageChunk(std::span<const uint8_t> bytes, tmn::StagedChunk& staged) {
    const std::string code = OnGetUniqueId();
    tmn::ByteReader reader(bytes);
    std::span<const uint8_t> storedCode;
    int32_t version = 0;
    reader.viewBytes(4, storedCode);
    reader.readI32(version);
    const bool codeMatches =
        storedCode.size() == 4 && code.size() >= 4 && std::memcmp(storedCode.data(), code.data(), 4) == 0;
    if (bytes.size() < kHeaderSize || !codeMatches || version != kFormatVersion) {
        staged.status |= tmn::ChunkRead::kFormatChanged;
        staged.notices.push_back({tmn::ChunkReadNotice::Kind::formatChanged, 0});
        return;
    }
    TRACE_SCOPE("setPreset -> applying datablock");
    float input = 0.0f;
    float output = 0.0f;
    int32_t entries = 0;
    reader.seek(kInputLevelOffset);
    reader.readF32(input);
    reader.readF32(output);
    reader.seek(kMapCountOffset);
    reader.readI32(entries);
    staged.headerRead = true;
    staged.inputLevel = storedLevel(input);
    staged.outputLevel = storedLevel(output);

    const std::size_t present = reader.remaining() / kMapEntrySize;
    const std::size_t wanted = entries > 0 ? static_cast<std::size_t>(entries) : 0;
    for (std::size_t i = 0; i < std::min(wanted, present); ++i) {
        midiMapEntry entry;
        reader.readI32(entry.module);
        reader.readI32(entry.parameterId);
        reader.readI32(entry.status);
        reader.readI32(entry.data1);
        staged.mapEntries.push_back(entry);
    }
    if (wanted > present) return;
    stageModuleRecords(reader, staged);
}

// Module records from the reader's position to the end, each module made, given its block and prepared before any
// of them is in the chain. A record whose head is cut short ends the reading quietly.
void qwxGenericNative::stageModuleRecords(tmn::ByteReader& reader, tmn::StagedChunk& staged) {
    int moduleNumber = 1;
    while (reader.remaining() >= kRecordHeadSize) {
        const RecordHead head = readRecordHead(reader);
        const bool fits = head.storedSize >= 0 && static_cast<std::size_t>(head.storedSize) <= reader.remaining();
        qwxModuleCore* module = chainEditor.createUnplacedModule(head.name);
        if (!module) {
            staged.status |= tmn::ChunkRead::kModuleSkipped;
            if (!fits) return;
            reader.skip(static_cast<std::size_t>(head.storedSize));
            continue;
        }
        staged.modules.push_back(module);
        if (!fits) {
            staged.status |= tmn::ChunkRead::kRecordPastEnd;
            staged.notices.push_back({tmn::ChunkReadNotice::Kind::recordPastEnd, moduleNumber});
            module->applyPresetBlock(nullptr, 0);
            module->prepareUnplaced();
            return;
        }
        std::span<const uint8_t> block;
        reader.viewBytes(static_cast<std::size_t>(head.storedSize), block);
        if (head.blockSize > module->getPresetBlockSize()) {
            staged.status |= tmn::ChunkRead::kNewerBlock;
            staged.notices.push_back({tmn::ChunkReadNotice::Kind::newerBlock, moduleNumber});
            module->applyPresetBlock(nullptr, 0);
        } else {
            module->applyPresetBlock(block.data(), head.storedSize);
        }
        module->prepareUnplaced();
        ++moduleNumber;
    }
}
