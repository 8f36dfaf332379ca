// Programs and banks of the engine: the bank in memory, its file, program load and store, export and import.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/files/atomic_file.h"
#include "engine/state/bank_file.h"
#include "engine/state/engine_clock.h"
#include "engine/files/file.h"
#include "engine/bridge/file_dialog_style.h"
#include "engine/generic_native.h"
#include "engine/bridge/message.h"
#include "engine/setup/process_folders.h"
#include "engine/state/program_file.h"
#include "engine/log/trace_log.h"
#include "platform/locks.h"

namespace {

// Within this many milliseconds after a chunk load (chunkLoaded with lastChunkLoadMs), loadProgram
// refuses to run, so a program switch that arrives right after setChunk does not replace what was
// just loaded.
constexpr int64_t kProgramLoadWindowMs = 1000;

// Empty when there is no installation folder, so scanBanks skips the scan rather than looking in
// "/banks" at the filesystem root.
std::string banksFolder() {
    const std::string folder = installationFolder();
    return folder.empty() ? std::string() : folder + "/banks";
}

// For id 7 this gives the installation folder plus "/banks/7.bank"; used when the scan found no
// file for the id, as for a new or imported bank.
std::string defaultBankPath(int id) {
    char text[64];
    std::snprintf(text, sizeof text, "/banks/%d.%s", id, "bank");
    return installationFolder() + text;
}

// The whole file, or none when it cannot be read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
    qwxFile file(path, qwxFile::openRead);
    if (!file.isOpened()) return std::nullopt;
    std::size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes.get(), bytes.get() + size);
}

// Reads the whole source, then replaces the target atomically; an empty source path fails at once,
// which is the case when getBankPath found no file for the bank.
bool copyFile(const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(from);
    return bytes && tmn::replaceFileAtomically(to, *bytes);
}

// The text goes through a 128-byte buffer, so snprintf cuts anything longer.
std::string formatted(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Only resets state under the lock; it does not call OnBankChanged, so callers such as loadBank
// notify once the new bank is in place.
bool qwxGenericNative::clearBank() {
    LockGuard lock(engineLock());
    bank.clear();
    bankId = 0;
    currentProgram = -1;
    return true;
}

int qwxGenericNative::findProgramSlot(int id) const {
    LockGuard lock(engineLock());
    return bank.findProgramSlot(id);
}

int qwxGenericNative::findNextProgramId() const {
    pbLog(tmn::LogLevel::Status, "Finding next program ID");
    LockGuard lock(engineLock());
    return bank.findNextProgramId();
}

int qwxGenericNative::adjacentProgramId(int id, bool forward) const {
    LockGuard lock(engineLock());
    return bank.adjacentProgramId(id, forward);
}

// The folder is scanned without the engine lock, which is taken only to swap in the result; an
// empty folder or no installation folder leaves an empty list and returns 0.
int qwxGenericNative::scanBanks() {
    const std::string folder = banksFolder();
    std::vector<tmn::BankListEntry> found;
    if (!folder.empty()) found = tmn::scanBankFolder(folder);
    LockGuard lock(engineLock());
    bankList = std::move(found);
    return static_cast<int>(bankList.size());
}

// Rescans on every call so the path matches what is on disk now; the first entry with the id wins,
// and no match gives an empty string.
std::string qwxGenericNative::getBankPath(int id) {
    scanBanks();
    LockGuard lock(engineLock());
    for (const tmn::BankListEntry& entry : bankList)
        if (entry.id == id) return entry.path;
    return {};
}

std::vector<tmn::BankListEntry> qwxGenericNative::getBankList() const {
    LockGuard lock(engineLock());
    return bankList;
}

// An index outside 0..kProgramSlotCount-1 gives a default slot instead of touching the bank.
tmn::ProgramSlot qwxGenericNative::getProgramSlot(int index) const {
    LockGuard lock(engineLock());
    return index >= 0 && index < tmn::kProgramSlotCount ? bank.slot(index) : tmn::ProgramSlot{};
}

std::string qwxGenericNative::getBankName() const {
    LockGuard lock(engineLock());
    return bank.name();
}

bool qwxGenericNative::loadBank(int id) {
    clearBank();
    // A bank that fails to load stays the current one, empty, so a later save never replaces another bank's file.
    auto fail = [&] {
        {
            LockGuard lock(engineLock());
            bankId = id;
        }
        OnBankChanged();
        return false;
    };
    // An empty path means no bank file exists for this id.
    const std::string path = getBankPath(id);
    if (path.empty()) return fail();
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    tmn::ProgramBank loaded;
    // A file that cannot be read is reported like a corrupt header.
    const tmn::BankFileStatus status =
        bytes ? tmn::readBankFile(*bytes, loaded) : tmn::BankFileStatus::corruptHeader;
    if (status != tmn::BankFileStatus::ok) {
        pbLog(tmn::LogLevel::Error,
              status == tmn::BankFileStatus::corruptHeader ? "Bank %s corrupt" : "Bank %s may be corrupt",
              path.c_str());
        return fail();
    }
    {
        LockGuard lock(engineLock());
        // The in-memory bank is replaced only after the whole file parsed as ok.
        bank = std::move(loaded);
        bankId = id;
    }
    OnBankChanged();
    return true;
}

// The bank is stamped with the format version and its id and serialized under the lock; the file
// is written after the lock is released.
bool qwxGenericNative::saveBank() {
    std::vector<uint8_t> bytes;
    int id = 0;
    {
        LockGuard lock(engineLock());
        id = bankId;
        bank.setFormatVersion(tmn::kBankFormatVersion);
        bank.setBankId(id);
        bytes = tmn::writeBankFile(bank);
    }
    pbLog(tmn::LogLevel::Status, "Saving bank %d", id);
    std::string path = getBankPath(id);
    if (path.empty()) path = defaultBankPath(id);
    std::error_code ignored;
    // Errors here are ignored; a folder that cannot be made shows up as a failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (!tmn::replaceFileAtomically(path, bytes)) {
        pbLog(tmn::LogLevel::Error, "Could not write bank file %s", path.c_str());
        // Kept so saveBankOrTell can name the file in its message box.
        lastBankFailurePath = path;
        return false;
    }
    return true;
}

bool qwxGenericNative::loadProgram(int id) {
    {
        LockGuard lock(engineLock());
        // A chunk still being read would be overwritten, so the request is refused without
        // changing currentProgram.
        if (chunkReadInProgress) {
            pbLog(tmn::LogLevel::Warning, "loadProgram refused; a preset is still being loaded");
            return false;
        }
        if (chunkLoaded && tmn::EngineClock::nowMs() < lastChunkLoadMs + kProgramLoadWindowMs) {
            currentProgram = -1;
            pbLog(tmn::LogLevel::Warning, "loadProgram canceled; we just loaded a program with setPreset");
            return false;
        }
    }
    // Reached only after both checks; -1 leaves the program as it is and still counts as success.
    if (id == -1) {
        pbLog(tmn::LogLevel::Warning, "loadProgram canceled; iID == -1");
        return true;
    }
    tmn::ProgramSlot slot;
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(id);
        // An id not in the bank leaves the slot empty, so the chunk is cleared with a null,
        // zero-size setChunk and the name becomes empty; currentProgram is set to the id either
        // way.
        if (index >= 0) slot = bank.slot(index);
        currentProgram = id;
    }
    if (slot.used())
        setChunk(slot.data->data(), slot.size(), true);
    else
        setChunk(nullptr, 0, true);
    setCurrentProgramName(slot.used() ? utf32BlockToString(slot.name.data(), slot.name.size()) : std::string());
    OnProgramChanged();
    return true;
}

bool qwxGenericNative::saveProgram() {
    int id = getCurrentProgram();
    // Without a current program, the next free id is used, making this a save as new.
    if (id == -1) id = findNextProgramId();
    pbLog(tmn::LogLevel::Status, "Saving program %d", id);
    int index = findProgramSlot(id);
    // An id with no slot yet, or a negative id, takes the first empty slot, which
    // findProgramSlot(-1) finds.
    if (index < 0 || id < 0) {
        pbLog(tmn::LogLevel::Status, "New program, finding empty slot in bank");
        index = findProgramSlot(-1);
        if (index < 0) {
            pbLog(tmn::LogLevel::Warning, "No empty slots in this bank. Is it full?");
            qwxMessage(tmn::msg::kOk | tmn::msg::kIconExclamation, "Bank is full. Could not save program.");
            return false;
        }
    }
    pbLog(tmn::LogLevel::Status, "Saving program %d to slot %d", id, index);
    std::vector<uint8_t> chunk;
    // The chunk is read before the lock is taken and then moved into the slot under it.
    getChunk(chunk);
    {
        LockGuard lock(engineLock());
        tmn::ProgramSlot& slot = bank.slot(index);
        slot.data = std::move(chunk);
        stringToUtf32Block(slot.name.size(), programName, slot.name.data());
        slot.id = id;
        currentProgram = id;
    }
    return saveBankOrTell();
}

// Saves the bank; when that fails, shows which file could not be written.
bool qwxGenericNative::saveBankOrTell() {
    if (saveBank()) return true;
    qwxMessage(tmn::msg::kOk | tmn::msg::kIconError, "Could not write the file\n%s", lastBankFailurePath.c_str());
    return false;
}

bool qwxGenericNative::saveAsNewProgram() {
    // currentProgram is set before the -1 check, so a failure also leaves no current program;
    // saveProgram then finds no slot for the id and takes an empty one.
    const int id = findNextProgramId();
    {
        LockGuard lock(engineLock());
        currentProgram = id;
    }
    if (id == -1) return false;
    setNewProgramName();
    return saveProgram();
}

bool qwxGenericNative::deleteCurrentProgram() {
    {
        LockGuard lock(engineLock());
        // With no current program, or one whose slot is gone, nothing is deleted and false is
        // returned.
        const int index = currentProgram == -1 ? -1 : bank.findProgramSlot(currentProgram);
        if (index < 0) return false;
        // Only the data is dropped; the slot's id and name stay, and findProgramSlot(-1) treats it
        // as empty by its data.
        bank.slot(index).data.reset();
        currentProgram = -1;
    }
    const bool saved = saveBank();
    // Called after the save, whether the save worked or not.
    OnSetPreset(nullptr, 0, false);
    return saved;
}

// The current bank is saved first; the new id is one past the highest on disk, for example banks
// 1, 2 and 5 give 6. Both saves must succeed, and the new file is then loaded back through
// loadBank.
bool qwxGenericNative::newBank() {
    scanBanks();
    int highest = 0;
    for (const tmn::BankListEntry& entry : getBankList()) highest = std::max(highest, entry.id);
    bool saved = saveBank();
    clearBank();
    {
        LockGuard lock(engineLock());
        bankId = highest + 1;
        bank.setName("New bank");
    }
    saved = saveBank() && saved;
    scanBanks();
    return loadBank(highest + 1) && saved;
}

void qwxGenericNative::deleteBank() {
    const std::vector<tmn::BankListEntry> list = getBankList();
    const int current = getBankId();
    // With a single bank the file is kept: it is emptied, renamed and saved under its own id.
    if (list.size() == 1) {
        clearBank();
        {
            LockGuard lock(engineLock());
            bankId = current;
            bank.setName("Empty bank");
        }
        saveBank();
        return;
    }
    // `list` is read before the file is removed, so `other` is any bank but the current one.
    const auto other = std::find_if(list.begin(), list.end(),
                                    [&](const tmn::BankListEntry& entry) { return entry.id != current; });
    const std::string path = getBankPath(current);
    if (!path.empty()) std::remove(path.c_str());
    scanBanks();
    if (other != list.end()) loadBank(other->id);
}

bool qwxGenericNative::exportProgram(const std::string& extension) {
    tmn::ProgramSlot slot;
    int id = 0;
    {
        LockGuard lock(engineLock());
        id = currentProgram;
        // Nothing is exported without a current program that has a slot; the slot is copied under
        // the lock so the dialog runs without it.
        const int index = id == -1 ? -1 : bank.findProgramSlot(id);
        if (index < 0) return false;
        slot = bank.slot(index);
    }
    const std::string path = guiBridge->chooseFile(formatted("Exporting program ID %d...", id),
                                                   OnGetProductString() + " program|*." + extension,
                                                   tmn::fd::kSave | tmn::fd::kOverwritePrompt | tmn::fd::kChangeDir);
    if (path.empty()) return false;
    return tmn::replaceFileAtomically(path, tmn::writeProgramFile(slot.name, *slot.data));
}

int qwxGenericNative::importProgram(const std::string& extension) {
    const int id = findNextProgramId();
    // The bank is checked for a free slot before the dialog, so the user is not asked to choose a
    // file that could not be stored.
    if (id == -1 || findProgramSlot(-1) < 0) return -1;
    const std::string path = guiBridge->chooseFile(formatted("Importing program as new ID %d...", id),
                                                   OnGetProductString() + " program|*." + extension,
                                                   tmn::fd::kOpen | tmn::fd::kFileMustExist);
    if (path.empty()) return -1;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    if (!bytes) return -1;
    tmn::ProgramFile program;
    switch (tmn::readProgramFile(*bytes, program)) {
    case tmn::ProgramFileStatus::ok:
        break;
    case tmn::ProgramFileStatus::shortHead:
        // A file too short for its head fails with no message box.
        return -1;
    case tmn::ProgramFileStatus::wrongVersion:
        qwxMessage(tmn::msg::kOk | tmn::msg::kIconError, "Wrong file format version.");
        return -1;
    case tmn::ProgramFileStatus::corrupt:
        qwxMessage(tmn::msg::kOk | tmn::msg::kIconError, "File is corrupt.");
        return -1;
    }
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(-1);
        // Checked again under the lock, since the bank may have changed while the dialog was open.
        if (index < 0) return -1;
        tmn::ProgramSlot& slot = bank.slot(index);
        slot.data = std::move(program.data);
        slot.name = program.name;
        slot.id = id;
        programName = utf32BlockToString(program.name.data(), program.name.size());
        currentProgram = id;
    }
    return saveBankOrTell() ? id : -1;
}

bool qwxGenericNative::exportBank() {
    const int id = getBankId();
    if (id == -1) return false;
    const std::string path = guiBridge->chooseFile(formatted("Exporting bank ID %d...", id),
                                                   OnGetProductString() + " bank|*.bank",
                                                   tmn::fd::kSave | tmn::fd::kOverwritePrompt | tmn::fd::kChangeDir);
    // A cancelled dialog is not an error. The copy is of the bank file on disk, so changes not yet
    // saved are not in the export.
    if (path.empty()) return true;
    return copyFile(getBankPath(id), path);
}

bool qwxGenericNative::importBank() {
    const std::string path = guiBridge->chooseFile("Importing bank...", OnGetProductString() + " bank|*.bank",
                                                   tmn::fd::kOpen | tmn::fd::kFileMustExist);
    if (path.empty()) return true;
    scanBanks();
    int highest = 0;
    for (const tmn::BankListEntry& entry : getBankList()) highest = std::max(highest, entry.id);
    // The file is copied unparsed to the next free id; loadBank then checks it, and a bad file
    // leaves an empty bank with that id current.
    const std::string target = defaultBankPath(highest + 1);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    if (!copyFile(path, target)) {
        pbLog(tmn::LogLevel::Error, "Could not copy bank file %s", path.c_str());
        return false;
    }
    scanBanks();
    return loadBank(highest + 1);
}

void qwxGenericNative::setNewProgramName() { setCurrentProgramName("New Program"); }

std::string qwxGenericNative::getCurrentProgramName() const {
    LockGuard lock(engineLock());
    return programName;
}

void qwxGenericNative::setCurrentProgramName(const std::string& name) {
    LockGuard lock(engineLock());
    programName = name;
}
