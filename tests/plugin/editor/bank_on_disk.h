#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tmn::test {

// One program of a bank a test writes.
struct StoredProgram {
    int id;
    std::string name;
    std::vector<uint8_t> chunk;
};

// Bank 0 holding the programs given, the only bank of the installation the probe's plug-in reads
// (TORMALINII_INSTALLATION_DIR), for the life of the object: the banks folder is emptied before and after.
class BankOnDisk {
public:
    BankOnDisk(const std::string& name, const std::vector<StoredProgram>& programs);
    ~BankOnDisk();
    BankOnDisk(const BankOnDisk&) = delete;
    BankOnDisk& operator=(const BankOnDisk&) = delete;

    // The bank's file, as the runs leave it.
    std::string path() const { return (folder / "0.bank").string(); }

private:
    const std::filesystem::path folder;  // the installation's banks folder
};

}  // namespace tmn::test
