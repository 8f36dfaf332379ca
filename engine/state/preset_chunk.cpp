// The preset chunk writer and the chunk entry points; the reader is in preset_chunk_reader.cpp.
#include <algorithm>
#include <cstring>

#include "engine/files/byte_writer.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/state/preset_chunk_layout.h"
#include "platform/locks.h"
#include "platform/stored_switch.h"
#include "platform/utf8_truncate.h"

using namespace tmn::chunk;

bool qwxGenericNative::getChunk(std::vector<std::uint8_t>& data) {
    doSkipProcessing();
    OnGetPreset(data);
    dontSkipProcessing();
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
    doSkipProcessing();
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
    dontSkipProcessing();
}
