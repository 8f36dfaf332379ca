/*
 * Checks the program bank file format and the bank's id and slot searches. Used slots are written
 * as consecutive records and read back into slots from 0 with their ids. A write-read-write keeps
 * reserved header bytes and name padding. Malformed files end in a set status with a reset bank,
 * and a huge declared size is refused before any allocation. Written files are also stored as
 * fuzzing seeds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/byte_writer.h"
#include "engine/state/bank_file.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

void fillSlot(ProgramBank& bank, int index, int32_t id, const std::string& name, std::size_t size) {
    ProgramSlot& slot = bank.slot(index);
    slot.id = id;
    slot.name = nameBlockOf(name);
    // The data pattern is seeded with id * 16, so each slot's bytes differ and can be told apart
    // after loading.
    slot.data = patternBytes(size, static_cast<uint8_t>(id * 16));
}

ProgramBank bankWithSlots025() {
    ProgramBank bank;
    bank.setFormatVersion(kBankFormatVersion);
    bank.setBankId(3);
    bank.setName("Live set");
    fillSlot(bank, 0, 0, "Clean", 76);
    fillSlot(bank, 2, 2, "Crunch", 140);
    // Slot 5 has no data but still counts as used and gets a record of its own.
    fillSlot(bank, 5, 5, "Lead ♫", 0);
    return bank;
}

TEST(BankFileTest, UsedSlotsBecomeConsecutiveRecordsWithTheirIds) {
    const std::vector<uint8_t> bytes = writeBankFile(bankWithSlots025());
    // Three record heads, one of them for the empty program, plus 76 + 140 data bytes after the
    // header.
    EXPECT_EQ(bytes.size(), kBankHeaderSize + 3 * kProgramRecordHeadSize + 76 + 140);
    storeFuzzSeed("bank_file", "slots_0_2_5", bytes);

    ProgramBank loaded;
    ASSERT_EQ(readBankFile(bytes, loaded), BankFileStatus::ok);
    EXPECT_EQ(loaded.bankId(), 3);
    EXPECT_EQ(loaded.name(), "Live set");
    const int32_t ids[] = {0, 2, 5};
    const char* names[] = {"Clean", "Crunch", "Lead ♫"};
    const int32_t sizes[] = {76, 140, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Records fill slots 0, 1 and 2 in file order whatever their original indexes, which is
        // why id 5 is found in slot 2.
        ASSERT_TRUE(loaded.slot(i).used());
        EXPECT_EQ(loaded.slot(i).id, ids[i]);
        EXPECT_EQ(utf32BlockToString(loaded.slot(i).name.data(), kNameBlockSize), names[i]);
        EXPECT_EQ(loaded.slot(i).size(), sizes[i]);
        EXPECT_EQ(*loaded.slot(i).data,
                  patternBytes(static_cast<std::size_t>(sizes[i]), static_cast<uint8_t>(ids[i] * 16)));
    }
    for (int i = 3; i < kProgramSlotCount; ++i) EXPECT_FALSE(loaded.slot(i).used()) << i;
    EXPECT_EQ(loaded.findProgramSlot(5), 2);
}

TEST(BankFileTest, WriteReadWriteIsByteIdenticalWithReservedPattern) {
    ProgramBank handMade = bankWithSlots025();
    // Bytes 520 onward of the header get a pattern that wraps at 256, so a writer that zeroed or
    // rebuilt that area would break the byte-identical round trip.
    for (std::size_t i = 520; i < kBankHeaderSize; ++i) handMade.header()[i] = static_cast<uint8_t>(i * 7);
    handMade.slot(0).name[509] = 0x5A;  // a name block whose padding is not zero
    for (const ProgramBank& bank : {bankWithSlots025(), handMade}) {
        const std::vector<uint8_t> first = writeBankFile(bank);
        ProgramBank loaded;
        ASSERT_EQ(readBankFile(first, loaded), BankFileStatus::ok);
        EXPECT_EQ(writeBankFile(loaded), first);
    }
    storeFuzzSeed("bank_file", "reserved_pattern", writeBankFile(handMade));
}

TEST(BankFileTest, EmptyBankIsItsHeader) {
    ProgramBank bank;
    bank.setFormatVersion(kBankFormatVersion);
    const std::vector<uint8_t> bytes = writeBankFile(bank);
    EXPECT_EQ(bytes.size(), kBankHeaderSize);
    ProgramBank loaded;
    EXPECT_EQ(readBankFile(bytes, loaded), BankFileStatus::ok);
    storeFuzzSeed("bank_file", "empty", bytes);
}

std::vector<uint8_t> header(int32_t version) {
    ByteWriter writer;
    writer.writeI32(version);
    writer.writeI32(0);
    writer.writeZeros(kBankHeaderSize - 8);
    return writer.take();
}

// The declared size and the number of data bytes that follow are set separately, so a record can
// claim a length it does not have.
std::vector<uint8_t> record(int32_t id, int32_t size, std::size_t dataBytes) {
    ByteWriter writer;
    writer.writeI32(id);
    writer.writeZeros(kNameBlockSize);
    writer.writeI32(size);
    writer.writeZeros(dataBytes);
    return writer.take();
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct HostileCase {
    const char* label;
    std::vector<uint8_t> bytes;
    BankFileStatus status;
    int usedSlots;
};

TEST(BankFileTest, HostileFilesEndInTheirStates) {
    // 129 records against the slot table: the read still succeeds and keeps 128 of them.
    std::vector<uint8_t> manyRecords = header(2);
    for (int i = 0; i < 129; ++i) {
        const std::vector<uint8_t> one = record(i, 4, 4);
        manyRecords.insert(manyRecords.end(), one.begin(), one.end());
    }
    std::vector<uint8_t> shortHeader = header(2);
    shortHeader.pop_back();
    // Each case reads into a bank already holding three programs, so the used-slot count shows
    // that reading replaces them. A failed read keeps no record, not even an earlier valid one,
    // and leaves the default header.
    const std::vector<HostileCase> cases = {
        {"nothing", {}, BankFileStatus::corruptHeader, 0},
        {"short header", shortHeader, BankFileStatus::corruptHeader, 0},
        {"version 1", header(1), BankFileStatus::corruptHeader, 0},
        {"version 3", header(3), BankFileStatus::corruptHeader, 0},
        {"100-byte record head", concat({header(2), std::vector<uint8_t>(100, 0x33)}), BankFileStatus::ok, 0},
        {"negative size", concat({header(2), record(0, 8, 8), record(1, -4, 8)}), BankFileStatus::corruptRecord, 0},
        {"size beyond the file", concat({header(2), record(0, 9, 8)}), BankFileStatus::corruptRecord, 0},
        {"size near 2 GiB", concat({header(2), record(0, 0x7FFFFFFF, 8)}), BankFileStatus::corruptRecord, 0},
        {"129 records", manyRecords, BankFileStatus::ok, 128},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramBank bank = bankWithSlots025();
        EXPECT_EQ(readBankFile(c.bytes, bank), c.status);
        int used = 0;
        for (int i = 0; i < kProgramSlotCount; ++i) used += bank.slot(i).used() ? 1 : 0;
        EXPECT_EQ(used, c.usedSlots);
        if (c.status != BankFileStatus::ok) {
            EXPECT_EQ(bank.header(), ProgramBank().header());
        }
        // The seed name is the case's index in the table; inputs of 4096 bytes or more are not
        // stored.
        const std::string seedName = "hostile_" + std::to_string(&c - cases.data());
        if (c.bytes.size() < 4096) storeFuzzSeed("bank_file", seedName, c.bytes);
    }
}

TEST(BankFileTest, HugeSizeAllocatesNothing) {
    const std::vector<uint8_t> bytes = concat({header(2), record(0, 0x7FFFFFFF, 8)});
    ProgramBank bank;
    // A declared size near 2 GiB with only 8 bytes behind it must be refused before any buffer is
    // allocated.
    ASSERT_NO_ALLOCATION(EXPECT_EQ(readBankFile(bytes, bank), BankFileStatus::corruptRecord));
}

TEST(ProgramBankTest, SlotSearchesAndIds) {
    ProgramBank bank;
    for (int32_t id : {0, 1, 3}) fillSlot(bank, id, id, "p", 4);
    // Ids 0, 1 and 3 are used, so the lowest free id is 2.
    EXPECT_EQ(bank.findNextProgramId(), 2);
    // adjacentProgramId steps to the nearest used id above or below and stays put at either end:
    // from 1 up is 3, and from 0 down stays 0.
    EXPECT_EQ(bank.adjacentProgramId(1, true), 3);
    EXPECT_EQ(bank.adjacentProgramId(0, false), 0);
    EXPECT_EQ(bank.adjacentProgramId(3, false), 1);
    EXPECT_EQ(bank.adjacentProgramId(3, true), 3);
    // Ids beyond the used range land on the nearest end; the minimum int is written as -2147483647
    // - 1 because the literal 2147483648 is not an int.
    EXPECT_EQ(bank.adjacentProgramId(2147483647, false), 3);
    EXPECT_EQ(bank.adjacentProgramId(-2147483647 - 1, true), 0);
    EXPECT_EQ(bank.findProgramSlot(3), 3);
    EXPECT_EQ(bank.findProgramSlot(2), -1);
    // An id of -1 asks for the first unused slot, here 2; with every slot used below, there is
    // neither a free id nor an empty slot.
    EXPECT_EQ(bank.findProgramSlot(-1), 2);

    ProgramBank full;
    for (int i = 0; i < kProgramSlotCount; ++i) fillSlot(full, i, i, "p", 0);
    EXPECT_EQ(full.findNextProgramId(), -1);
    EXPECT_EQ(full.findProgramSlot(-1), -1);

    full.clear();
    // clear resets the bank id and empties all slots, so the first empty slot is 0 again.
    EXPECT_EQ(full.bankId(), 0);
    EXPECT_EQ(full.findProgramSlot(-1), 0);
}

// Used slots come first in id order, empty ones after; of two records with one id the first stays first, as lookups
// by id find it.
TEST(ProgramBankTest, OrderByIdPacksUsedSlotsInIdOrder) {
    ProgramBank bank;
    fillSlot(bank, 1, 7, "seven", 4);
    fillSlot(bank, 3, 2, "two first", 4);
    fillSlot(bank, 4, 0, "zero", 4);
    fillSlot(bank, 6, 2, "two second", 4);
    bank.orderById();
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, "zero"}, {2, "two first"}, {2, "two second"}, {7, "seven"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const ProgramSlot& slot = bank.slot(static_cast<int>(i));
        ASSERT_TRUE(slot.used());
        EXPECT_EQ(slot.id, expected[i].first);
        EXPECT_EQ(utf32BlockToString(slot.name.data(), kNameBlockSize), expected[i].second);
    }
    for (int i = 4; i < kProgramSlotCount; ++i) EXPECT_FALSE(bank.slot(i).used()) << i;
}

}  // namespace
}  // namespace tmn::test
