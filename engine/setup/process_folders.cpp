/*
 * Keeps the product name and three folders in one mutex-guarded record; every getter and store
 * reaches its field through a pointer to member, so all of them go through the same two helpers.
 */
#include "engine/setup/process_folders.h"

#include <mutex>
#include <utility>

namespace {

constexpr const char* kNoTitle = "No Title";

struct ProcessFolders {
    std::mutex lock;                     // guards the four texts
    std::string productName = kNoTitle;  // message-box title
    std::string programFolder;           // folder of the file holding the running code
    std::string installationFolder;      // as found by the installation-folder lookup
    std::string dataFolder;              // installation folder plus the data sub-folder
};

ProcessFolders& folders() {
    // Allocated once and never deleted, so getters called during static destruction at exit still
    // find a live record.
    static ProcessFolders& instance = *new ProcessFolders;
    return instance;
}

std::string read(std::string ProcessFolders::*field) {
    ProcessFolders& f = folders();
    std::lock_guard guard(f.lock);
    // Returns a copy made under the lock, so a caller never holds a string another thread is
    // writing.
    return f.*field;
}

void write(std::string ProcessFolders::*field, std::string value) {
    ProcessFolders& f = folders();
    std::lock_guard guard(f.lock);
    f.*field = std::move(value);
}

}  // namespace

std::string productName() { return read(&ProcessFolders::productName); }
std::string programFolder() { return read(&ProcessFolders::programFolder); }
std::string installationFolder() { return read(&ProcessFolders::installationFolder); }
std::string dataFolder() { return read(&ProcessFolders::dataFolder); }

namespace tmn {

void storeProductName(std::string name) { write(&ProcessFolders::productName, std::move(name)); }
void storeProgramFolder(std::string folder) { write(&ProcessFolders::programFolder, std::move(folder)); }
void storeInstallationFolder(std::string folder) { write(&ProcessFolders::installationFolder, std::move(folder)); }
void storeDataFolder(std::string folder) { write(&ProcessFolders::dataFolder, std::move(folder)); }

// Each field is stored under its own lock acquisition, one after the other.
void resetProcessFolders() {
    storeProductName(kNoTitle);
    storeProgramFolder({});
    storeInstallationFolder({});
    storeDataFolder({});
}

}  // namespace tmn
