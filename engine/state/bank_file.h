#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/state/program_bank.h"

namespace tmn {

enum class BankFileStatus {
    ok,             // header and every record read
    corruptHeader,  // fewer than 1032 bytes, or a version other than 2
    corruptRecord,  // a record's data size negative or beyond the bytes left
};

// Replaces the bank with the bank file's bytes: the header as stored, then up to 128 records into slots 0, 1, 2 ...
// in file order with their ids. A record head cut short ends the bank normally; bytes after the 128th record are
// ignored. On failure the bank is left cleared. Sizes are checked against the bytes before anything is allocated.
BankFileStatus readBankFile(std::span<const uint8_t> bytes, ProgramBank& bank);

// The bank file's bytes: the header as held, then one record per used slot in slot order, each with its own id.
std::vector<uint8_t> writeBankFile(const ProgramBank& bank);

}  // namespace tmn
