/*
 * Converts a program bank to and from its file bytes: the header, then one record per used slot
 * holding id, name, data size and data.
 */
#include "engine/state/bank_file.h"

#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"

namespace tmn {

namespace {

// Reads one record into the slot; false when its data size is negative or beyond the bytes left.
bool readRecord(ByteReader& reader, ProgramSlot& slot) {
    int32_t size = 0;
    reader.readI32(slot.id);
    reader.readBytes(slot.name);
    reader.readI32(size);
    std::span<const uint8_t> data;
    // A negative size or one past the bytes left marks the record corrupt.
    if (size < 0 || !reader.viewBytes(static_cast<std::size_t>(size), data)) return false;
    slot.data.emplace(data.begin(), data.end());
    return true;
}

}  // namespace

BankFileStatus readBankFile(std::span<const uint8_t> bytes, ProgramBank& bank) {
    bank.clear();
    ByteReader reader(bytes);
    if (!reader.readBytes(bank.header()) || bank.formatVersion() != kBankFormatVersion) {
        bank.clear();
        return BankFileStatus::corruptHeader;
    }
    // Stops at the slot count or when fewer bytes than a record head remain, ignoring such a short
    // tail; any bad record clears the whole bank.
    for (int index = 0; index < kProgramSlotCount && reader.remaining() >= kProgramRecordHeadSize; ++index) {
        if (!readRecord(reader, bank.slot(index))) {
            bank.clear();
            return BankFileStatus::corruptRecord;
        }
    }
    return BankFileStatus::ok;
}

std::vector<uint8_t> writeBankFile(const ProgramBank& bank) {
    ByteWriter writer;
    writer.writeBytes(bank.header());
    for (int index = 0; index < kProgramSlotCount; ++index) {
        const ProgramSlot& slot = bank.slot(index);
        // Unused slots are skipped, so reading back fills slots from 0: used slots 0 and 3 return
        // as slots 0 and 1.
        if (!slot.used()) continue;
        writer.writeI32(slot.id);
        writer.writeBytes(slot.name);
        writer.writeI32(slot.size());
        writer.writeBytes(*slot.data);
    }
    return writer.take();
}

}  // namespace tmn
