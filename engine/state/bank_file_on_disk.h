#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/file_stamp.h"
#include "engine/state/bank_file.h"
#include "engine/state/program_bank.h"

namespace tmn {

// A bank file as read from disk through one descriptor, with the stamp of what was read.
struct BankFileOnDisk {
    bool opened = false;                                    // the file exists and opened for reading
    BankFileStatus status = BankFileStatus::corruptHeader;  // how its bytes read as a bank
    ProgramBank bank;                                       // the bank, when they read; programs in id order
    std::optional<FileStamp> stamp;                         // fstat of the descriptor read
    std::vector<uint8_t> bytes;                             // the file's bytes

    bool readsAsBank() const noexcept { return opened && status == BankFileStatus::ok; }
};

// Reads the bank file at path whole. Any thread but the audio thread; never under engineLock.
BankFileOnDisk readBankFileOnDisk(const std::string& path);

}  // namespace tmn
