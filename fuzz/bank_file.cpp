// Bank file bytes: a bank that reads must write back to bytes that read to the same bank.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/state/bank_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tmn::ProgramBank bank;
    static tmn::ProgramBank again;
    if (tmn::readBankFile({data, size}, bank) != tmn::BankFileStatus::ok) return 0;
    const std::vector<uint8_t> written = tmn::writeBankFile(bank);
    if (written.size() > size) __builtin_trap();
    if (tmn::readBankFile(written, again) != tmn::BankFileStatus::ok) __builtin_trap();
    if (tmn::writeBankFile(again) != written) __builtin_trap();
    return 0;
}
