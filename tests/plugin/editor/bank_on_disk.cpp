/*
 * Writes a one-bank installation for a test. The constructor fills a ProgramBank at the current
 * format version, putting program k into slot k with its id, its name as a fixed-size UTF-32 block
 * and its chunk. It serializes the bank, wipes and recreates the banks folder under
 * TORMALINII_INSTALLATION_DIR, and writes 0.bank. The destructor removes the folder again.
 */
#include "tests/plugin/editor/bank_on_disk.h"

#include <cstdlib>
#include <fstream>

#include "engine/state/bank_file.h"
#include "engine/state/name_block.h"

namespace tmn::test {

BankOnDisk::BankOnDisk(const std::string& name, const std::vector<StoredProgram>& programs)
    : folder(std::filesystem::path(std::getenv("TORMALINII_INSTALLATION_DIR")) / "banks") {
    ProgramBank bank;
    bank.setFormatVersion(kBankFormatVersion);
    bank.setName(name);
    for (std::size_t k = 0; k < programs.size(); ++k) {
        ProgramSlot& slot = bank.slot(static_cast<int>(k));
        slot.id = programs[k].id;
        stringToUtf32Block(kNameBlockSize, programs[k].name, slot.name.data());
        slot.data = programs[k].chunk;
    }
    const std::vector<uint8_t> bytes = writeBankFile(bank);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "0.bank", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

BankOnDisk::~BankOnDisk() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace tmn::test
