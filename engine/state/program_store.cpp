// Programs and banks of the engine: the bank in memory, its file, program load and store, export and import.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "engine/bridge/file_dialog_style.h"
#include "engine/bridge/message.h"
#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "engine/state/bank_file.h"
#include "engine/state/engine_clock.h"
#include "engine/state/program_file.h"
#include "engine/state/program_store.h"
#include "platform/locks.h"

namespace tmn {

namespace {

constexpr int64_t kProgramLoadWindowMs = 1000;

std::string banksFolder() {
    const std::string folder = installationFolder();
    return folder.empty() ? std::string() : folder + "/banks";
}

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

bool copyFile(const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(from);
    return bytes && replaceFileAtomically(to, *bytes);
}

// The first of "<path>.damaged", "<path>.damaged.2", ... that does not exist; empty when all up to the limit do.
std::string freeDamagedPath(const std::string& path) {
    constexpr int kMaxDamagedCopies = 1000;
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string candidate = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code error;
        if (std::filesystem::symlink_status(candidate, error).type() == std::filesystem::file_type::not_found) {
            return candidate;
        }
    }
    return {};
}

// A bank file that does not read is kept beside itself before a save replaces it.
void keepDamagedBankFile(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    ProgramBank unused;
    if (!bytes || readBankFile(*bytes, unused) == BankFileStatus::ok) return;
    const std::string kept = freeDamagedPath(path);
    if (!kept.empty() && replaceFileAtomically(kept, *bytes)) {
        pbLog(LogLevel::Warning, "Bank file %s did not load; its bytes are kept in %s", path.c_str(), kept.c_str());
    } else {
        pbLog(LogLevel::Error, "Bank file %s did not load and could not be kept aside", path.c_str());
    }
}

std::string formatted(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

bool ProgramStore::clearBank() {
    LockGuard lock(engineLock());
    bank.clear();
    bankId = 0;
    currentProgram = -1;
    ++bankRevision;
    return true;
}

int ProgramStore::findProgramSlot(int id) const {
    LockGuard lock(engineLock());
    return bank.findProgramSlot(id);
}

int ProgramStore::findNextProgramId() const {
    pbLog(LogLevel::Status, "Finding next program ID");
    LockGuard lock(engineLock());
    return bank.findNextProgramId();
}

int ProgramStore::adjacentProgramId(int id, bool forward) const {
    LockGuard lock(engineLock());
    return bank.adjacentProgramId(id, forward);
}

int ProgramStore::scanBanks() {
    const std::string folder = banksFolder();
    std::vector<BankListEntry> found;
    if (!folder.empty()) found = scanBankFolder(folder);
    LockGuard lock(engineLock());
    bankList = std::move(found);
    return static_cast<int>(bankList.size());
}

std::string ProgramStore::getBankPath(int id) {
    scanBanks();
    LockGuard lock(engineLock());
    for (const BankListEntry& entry : bankList)
        if (entry.id == id) return entry.path;
    return {};
}

std::vector<BankListEntry> ProgramStore::getBankList() const {
    LockGuard lock(engineLock());
    return bankList;
}

ProgramSlot ProgramStore::getProgramSlot(int index) const {
    LockGuard lock(engineLock());
    return index >= 0 && index < kProgramSlotCount ? bank.slot(index) : ProgramSlot{};
}

std::string ProgramStore::getBankName() const {
    LockGuard lock(engineLock());
    return bank.name();
}

void ProgramStore::setBankName(const std::string& name) {
    LockGuard lock(engineLock());
    bank.setName(name);
    ++bankRevision;
}

bool ProgramStore::loadBank(int id) {
    clearBank();
    // A bank that fails to load stays the current one, empty, so a later save never replaces another bank's file.
    auto fail = [&] {
        {
            LockGuard lock(engineLock());
            bankId = id;
        }
        host.bankChanged();
        return false;
    };
    const std::string path = getBankPath(id);
    if (path.empty()) return fail();
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    ProgramBank loaded;
    const BankFileStatus status = bytes ? readBankFile(*bytes, loaded) : BankFileStatus::corruptHeader;
    if (status != BankFileStatus::ok) {
        pbLog(LogLevel::Error, status == BankFileStatus::corruptHeader ? "Bank %s corrupt" : "Bank %s may be corrupt",
              path.c_str());
        return fail();
    }
    {
        LockGuard lock(engineLock());
        bank = std::move(loaded);
        bankId = id;
        ++bankRevision;
    }
    host.bankChanged();
    return true;
}

bool ProgramStore::adoptBank(std::span<const uint8_t> file) {
    ProgramBank adopted;
    const BankFileStatus status = readBankFile(file, adopted);
    if (status != BankFileStatus::ok || adopted.bankId() < 0) {
        pbLog(LogLevel::Error, "A bank of %zu bytes from the editor is %s; the bank held stays", file.size(),
              status == BankFileStatus::corruptRecord ? "damaged" : "corrupt");
        return false;
    }
    {
        LockGuard lock(engineLock());
        if (adopted.bankId() != bankId) currentProgram = -1;
        bankId = adopted.bankId();
        bank = std::move(adopted);
        ++bankRevision;
    }
    host.bankChanged();
    return true;
}

std::vector<uint8_t> ProgramStore::currentBankFile() {
    LockGuard lock(engineLock());
    return bankFileLocked();
}

std::vector<uint8_t> ProgramStore::bankFileLocked() {
    if (bank.formatVersion() != kBankFormatVersion || bank.bankId() != bankId) {
        bank.setFormatVersion(kBankFormatVersion);
        bank.setBankId(bankId);
        ++bankRevision;
    }
    return writeBankFile(bank);
}

uint32_t ProgramStore::getBankRevision() const {
    LockGuard lock(engineLock());
    return bankRevision;
}

bool ProgramStore::saveBank() {
    std::vector<uint8_t> bytes;
    int id = 0;
    {
        LockGuard lock(engineLock());
        id = bankId;
        bytes = bankFileLocked();
    }
    pbLog(LogLevel::Status, "Saving bank %d", id);
    std::string path = getBankPath(id);
    if (path.empty()) path = defaultBankPath(id);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    keepDamagedBankFile(path);
    if (!replaceFileAtomically(path, bytes)) {
        pbLog(LogLevel::Error, "Could not write bank file %s", path.c_str());
        lastBankFailurePath = path;
        return false;
    }
    return true;
}

bool ProgramStore::loadProgram(int id) {
    {
        LockGuard lock(engineLock());
        if (host.readingChunk()) {
            pbLog(LogLevel::Warning, "loadProgram refused; a preset is still being loaded");
            return false;
        }
        if (chunkLoaded && EngineClock::nowMs() < lastChunkLoadMs + kProgramLoadWindowMs) {
            currentProgram = -1;
            pbLog(LogLevel::Warning, "loadProgram canceled; we just loaded a program with setPreset");
            return false;
        }
    }
    if (id == -1) {
        pbLog(LogLevel::Warning, "loadProgram canceled; iID == -1");
        return true;
    }
    ProgramSlot slot;
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(id);
        if (index >= 0) slot = bank.slot(index);
        currentProgram = id;
    }
    if (slot.used())
        host.applyProgramChunk(slot.data->data(), slot.size());
    else
        host.applyProgramChunk(nullptr, 0);
    setCurrentProgramName(slot.used() ? utf32BlockToString(slot.name.data(), slot.name.size()) : std::string());
    host.programChanged();
    return true;
}

bool ProgramStore::saveProgram() {
    int id = getCurrentProgram();
    if (id == -1) id = findNextProgramId();
    pbLog(LogLevel::Status, "Saving program %d", id);
    int index = findProgramSlot(id);
    if (index < 0 || id < 0) {
        pbLog(LogLevel::Status, "New program, finding empty slot in bank");
        index = findProgramSlot(-1);
        if (index < 0) {
            pbLog(LogLevel::Warning, "No empty slots in this bank. Is it full?");
            qwxMessage(msg::kOk | msg::kIconExclamation, "Bank is full. Could not save program.");
            return false;
        }
    }
    pbLog(LogLevel::Status, "Saving program %d to slot %d", id, index);
    std::vector<uint8_t> chunk;
    host.writeProgramChunk(chunk);
    {
        LockGuard lock(engineLock());
        ProgramSlot& slot = bank.slot(index);
        slot.data = std::move(chunk);
        stringToUtf32Block(slot.name.size(), programName, slot.name.data());
        slot.id = id;
        currentProgram = id;
        ++bankRevision;
    }
    return saveBankOrTell();
}

// Saves the bank; when that fails, shows which file could not be written.
bool ProgramStore::saveBankOrTell() {
    if (saveBank()) return true;
    qwxMessage(msg::kOk | msg::kIconError, "Could not write the file\n%s", lastBankFailurePath.c_str());
    return false;
}

bool ProgramStore::saveAsNewProgram() {
    const int id = findNextProgramId();
    {
        LockGuard lock(engineLock());
        currentProgram = id;
    }
    if (id == -1) return false;
    setNewProgramName();
    return saveProgram();
}

bool ProgramStore::deleteCurrentProgram() {
    {
        LockGuard lock(engineLock());
        const int index = currentProgram == -1 ? -1 : bank.findProgramSlot(currentProgram);
        if (index < 0) return false;
        bank.slot(index).data.reset();
        currentProgram = -1;
        ++bankRevision;
    }
    const bool saved = saveBank();
    host.clearPreset();
    return saved;
}

bool ProgramStore::newBank() {
    scanBanks();
    int highest = 0;
    for (const BankListEntry& entry : getBankList()) highest = std::max(highest, entry.id);
    bool saved = saveBank();
    clearBank();
    {
        LockGuard lock(engineLock());
        bankId = highest + 1;
        bank.setName("New bank");
        ++bankRevision;
    }
    saved = saveBank() && saved;
    scanBanks();
    return loadBank(highest + 1) && saved;
}

void ProgramStore::deleteBank() {
    const std::vector<BankListEntry> list = getBankList();
    const int current = getBankId();
    if (list.size() == 1) {
        clearBank();
        {
            LockGuard lock(engineLock());
            bankId = current;
            bank.setName("Empty bank");
            ++bankRevision;
        }
        saveBank();
        return;
    }
    const auto other =
        std::find_if(list.begin(), list.end(), [&](const BankListEntry& entry) { return entry.id != current; });
    const std::string path = getBankPath(current);
    if (!path.empty()) std::remove(path.c_str());
    scanBanks();
    if (other != list.end()) loadBank(other->id);
}

bool ProgramStore::exportProgram(const std::string& extension) {
    ProgramSlot slot;
    int id = 0;
    {
        LockGuard lock(engineLock());
        id = currentProgram;
        const int index = id == -1 ? -1 : bank.findProgramSlot(id);
        if (index < 0) return false;
        slot = bank.slot(index);
    }
    const std::string path =
        host.chooseFile(formatted("Exporting program ID %d...", id), host.productName() + " program|*." + extension,
                        fd::kSave | fd::kOverwritePrompt | fd::kChangeDir);
    if (path.empty()) return false;
    return replaceFileAtomically(path, writeProgramFile(slot.name, *slot.data));
}

int ProgramStore::importProgram(const std::string& extension) {
    const int id = findNextProgramId();
    if (id == -1 || findProgramSlot(-1) < 0) return -1;
    const std::string path =
        host.chooseFile(formatted("Importing program as new ID %d...", id),
                        host.productName() + " program|*." + extension, fd::kOpen | fd::kFileMustExist);
    if (path.empty()) return -1;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    if (!bytes) return -1;
    ProgramFile program;
    switch (readProgramFile(*bytes, program)) {
    case ProgramFileStatus::ok:
        break;
    case ProgramFileStatus::shortHead:
        return -1;
    case ProgramFileStatus::wrongVersion:
        qwxMessage(msg::kOk | msg::kIconError, "Wrong file format version.");
        return -1;
    case ProgramFileStatus::corrupt:
        qwxMessage(msg::kOk | msg::kIconError, "File is corrupt.");
        return -1;
    }
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(-1);
        if (index < 0) return -1;
        ProgramSlot& slot = bank.slot(index);
        slot.data = std::move(program.data);
        slot.name = program.name;
        slot.id = id;
        programName = utf32BlockToString(program.name.data(), program.name.size());
        currentProgram = id;
        ++bankRevision;
    }
    return saveBankOrTell() ? id : -1;
}

bool ProgramStore::exportBank() {
    const int id = getBankId();
    if (id == -1) return false;
    const std::string path =
        host.chooseFile(formatted("Exporting bank ID %d...", id), host.productName() + " bank|*.bank",
                        fd::kSave | fd::kOverwritePrompt | fd::kChangeDir);
    if (path.empty()) return true;
    return copyFile(getBankPath(id), path);
}

bool ProgramStore::importBank() {
    const std::string path =
        host.chooseFile("Importing bank...", host.productName() + " bank|*.bank", fd::kOpen | fd::kFileMustExist);
    if (path.empty()) return true;
    scanBanks();
    int highest = 0;
    for (const BankListEntry& entry : getBankList()) highest = std::max(highest, entry.id);
    const std::string target = defaultBankPath(highest + 1);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    if (!copyFile(path, target)) {
        pbLog(LogLevel::Error, "Could not copy bank file %s", path.c_str());
        return false;
    }
    scanBanks();
    return loadBank(highest + 1);
}

void ProgramStore::takeProgramNumber(int id) {
    {
        LockGuard lock(engineLock());
        currentProgram = id;
        if (id >= 0) {
            const int index = bank.findProgramSlot(id);
            programName = index >= 0 ? utf32BlockToString(bank.slot(index).name.data(), bank.slot(index).name.size())
                                     : std::string();
        }
    }
    host.programChanged();
}

void ProgramStore::setNewProgramName() { setCurrentProgramName("New Program"); }

std::string ProgramStore::getCurrentProgramName() const {
    LockGuard lock(engineLock());
    return programName;
}

void ProgramStore::setCurrentProgramName(const std::string& name) {
    LockGuard lock(engineLock());
    programName = name;
}

int ProgramStore::getCurrentProgram() const {
    LockGuard lock(engineLock());
    return currentProgram;
}

int ProgramStore::getBankId() const {
    LockGuard lock(engineLock());
    return bankId;
}

void ProgramStore::noteChunkLoaded(bool isProgram) {
    LockGuard lock(engineLock());
    chunkLoaded = true;
    lastChunkLoadMs = EngineClock::nowMs();
    if (!isProgram) currentProgram = -1;
}

std::optional<int> ProgramStore::takeRequestedProgram() noexcept {
    const int program = requestedProgram.exchange(kNoProgramRequest, std::memory_order_relaxed);
    return program == kNoProgramRequest ? std::nullopt : std::optional<int>(program);
}

}  // namespace tmn
