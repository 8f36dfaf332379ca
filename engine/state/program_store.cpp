// Programs and banks of the engine: the bank in memory, program load and store, banks made and deleted, export and
// import. How a change reaches the bank file is in program_store_commit.cpp.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/bridge/file_dialog_style.h"
#include "engine/bridge/message.h"
#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/log/trace_log.h"
#include "engine/state/bank_file.h"
#include "engine/state/bank_file_on_disk.h"
#include "engine/state/bank_folder.h"
#include "engine/state/bank_folder_lock.h"
#include "engine/state/engine_clock.h"
#include "engine/state/program_file.h"
#include "engine/state/program_store.h"
#include "platform/locks.h"

namespace tmn {

namespace {

// The time after a preset chunk is loaded during which loadProgram is canceled.
constexpr int64_t kProgramLoadWindowMs = 1000;

// The whole file, or none when it cannot be read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
    // Gives none when the file does not open or readAll gives no buffer. The byte count comes from
    // readAll.
    qwxFile file(path, qwxFile::openRead);
    if (!file.isOpened()) return std::nullopt;
    std::size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes.get(), bytes.get() + size);
}

bool copyFile(const std::string& from, const std::string& to) {
    // An empty source path, as from a bank not in the list, fails without touching the
    // destination.
    if (from.empty()) return false;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(from);
    return bytes && replaceFileAtomically(to, *bytes);
}

std::string formatted(const char* format, int value) {
    char text[128];
    // Text longer than 127 characters is cut off by snprintf.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Empties the bank, sets bank id 0, drops the current program and forgets the stored file. Bumping
// the revision tells readers of getBankRevision that the bank changed.
bool ProgramStore::clearBank() {
    LockGuard lock(engineLock());
    bank.clear();
    bankId = 0;
    currentProgram = -1;
    forgetStoredFileLocked();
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

int ProgramStore::adjacentProgramId(int id, bool forward) {
    // The bank file is read again first when it changed, so the neighbour comes from the current
    // file.
    if (rereadBankIfChanged()) host.bankChanged();
    LockGuard lock(engineLock());
    return bank.adjacentProgramId(id, forward);
}

// The folder is scanned without the engine lock; only the swap of the list is done under it.
int ProgramStore::scanBanks() {
    const std::string folder = banksFolder();
    std::vector<BankListEntry> found;
    if (!folder.empty()) found = scanBankFolder(folder);
    LockGuard lock(engineLock());
    bankList = std::move(found);
    return static_cast<int>(bankList.size());
}

std::string ProgramStore::getBankPath(int id) {
    // Rescans on every call, so a bank file added since the last scan is found. An id with no
    // entry gives an empty path.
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
    // An index outside 0 to 127 gives an empty slot instead of reaching slot's at().
    return index >= 0 && index < kProgramSlotCount ? bank.slot(index) : ProgramSlot{};
}

std::string ProgramStore::getBankName() const {
    LockGuard lock(engineLock());
    return bank.name();
}

// Only a name other than the one held is a change of this store's: a list showing the bank's name as read leaves
// another instance's new name in the file.
void ProgramStore::setBankName(const std::string& name) {
    LockGuard lock(engineLock());
    if (name != bank.name()) typedBankName = name;
    bank.setName(name);
    ++bankRevision;
}

// The current bank's kept changes are written, or set aside, before the bank is cleared and the
// new one read.
bool ProgramStore::loadBank(int id) {
    writeKeptChangesBeforeLeaving(id);
    clearBank();
    std::optional<KeptChangesReplay> takenUp;
    // A bank that fails to load stays the current one, empty, so a later save never replaces another bank's file.
    auto fail = [&] {
        {
            LockGuard lock(engineLock());
            // The requested id becomes current even when its file cannot be read, and its left
            // changes are replayed onto the empty bank.
            bankId = id;
            takenUp = takeUpLeftChangesLocked();
        }
        tellTakenUp(id, takenUp);
        host.bankChanged();
        return false;
    };
    const std::string path = getBankPath(id);
    if (path.empty()) return fail();
    BankFileOnDisk read = readBankFileOnDisk(path);
    if (!read.readsAsBank()) {
        pbLog(LogLevel::Error,
              read.status == BankFileStatus::corruptRecord ? "Bank %s may be corrupt" : "Bank %s corrupt",
              path.c_str());
        return fail();
    }
    // The prints are taken from the bank as read, outside the lock, before it is moved.
    ProgramPrints prints = ProgramPrints::of(read.bank);
    {
        LockGuard lock(engineLock());
        bank = std::move(read.bank);
        bankId = id;
        storedPath = path;
        storedStamp = read.stamp;
        storedPrograms = std::move(prints);
        memoryFollowsFile = true;
        takenUp = takeUpLeftChangesLocked();
        ++bankRevision;
    }
    tellTakenUp(id, takenUp);
    host.bankChanged();
    return true;
}

BankBasis ProgramStore::bankBasis() const {
    LockGuard lock(engineLock());
    if (storedPath.empty()) return {};
    // With no stored path the basis is empty. Otherwise it holds the stamp and whether memory
    // differs from the file: not following it, changes not yet written, or a typed name.
    return {storedStamp, !memoryFollowsFile || !unsavedChanges.empty() || typedBankName.has_value()};
}

// The file is the store of record: the adopted bank stands for the file at the basis's stamp, and the file is read
// again at once when it moved since. This store's own kept changes keep the bank from following the file.
bool ProgramStore::adoptBank(std::span<const uint8_t> file, const BankBasis& basis) {
    ProgramBank adopted;
    const BankFileStatus status = readBankFile(file, adopted);
    // A damaged bank, or one with a negative id, is refused, and the bank held stays.
    if (status != BankFileStatus::ok || adopted.bankId() < 0) {
        pbLog(LogLevel::Error, "A bank of %zu bytes from the editor is %s; the bank held stays", file.size(),
              status == BankFileStatus::corruptRecord ? "damaged" : "corrupt");
        return false;
    }
    if (adopted.bankId() != getBankId()) writeKeptChangesBeforeLeaving(adopted.bankId());
    adopted.orderById();
    ProgramPrints prints = ProgramPrints::of(adopted);
    std::string path;
    // Without a stamp the path stays empty, so bankBasis is empty afterwards.
    if (basis.stamp) {
        path = getBankPath(adopted.bankId());
        if (path.empty()) path = defaultBankPath(adopted.bankId());
    }
    std::optional<KeptChangesReplay> takenUp;
    {
        LockGuard lock(engineLock());
        // Moving to another bank drops the current program and what was known of the previous
        // file.
        if (adopted.bankId() != bankId) {
            currentProgram = -1;
            forgetStoredFileLocked();
        }
        bankId = adopted.bankId();
        bank = std::move(adopted);
        storedPath = path;
        storedStamp = basis.stamp;
        storedPrograms = std::move(prints);
        // The bank counts as the file's contents only when the basis has a stamp, was not
        // unwritten, and no changes are kept.
        memoryFollowsFile = basis.stamp && !basis.unwritten && unsavedChanges.empty();
        notReadStamp.reset();
        takenUp = takeUpLeftChangesLocked();  // none for the same bank: taken up when the store came to it
        ++bankRevision;
    }
    tellTakenUp(getBankId(), takenUp);
    // Runs after the lock is released, because it reads the file.
    rereadBankIfChanged();
    host.bankChanged();
    return true;
}

std::vector<uint8_t> ProgramStore::currentBankFile() {
    LockGuard lock(engineLock());
    return bankFileLocked();
}

// The caller holds the engine lock. The version and the bank id are written into the header first;
// the revision rises only when one of them differed.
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
    pbLog(LogLevel::Status, "Saving bank %d", getBankId());
    BankChangeOutcome outcome;
    return commitChange(nothingChanged(), outcome);
}

// Where they cannot be written, they stay with their bank, with a typed name and what the store knew of the file, and
// a box says how to write them; a bank loaded again over itself takes them up at once and says nothing.
void ProgramStore::writeKeptChangesBeforeLeaving(int next) {
    // The change descriptions are collected under the lock; the save runs outside it.
    std::vector<std::string> kept;
    int id = 0;
    {
        LockGuard lock(engineLock());
        // Returns when no changes are kept, even when a typed bank name is pending.
        if (unsavedChanges.empty()) return;
        id = bankId;
        for (const KeptChange& change : unsavedChanges)
            if (!change.change.what.empty()) kept.push_back(change.change.what);
        if (typedBankName) kept.push_back("the bank name \"" + *typedBankName + "\"");
    }
    if (saveBank()) return;
    {
        LockGuard lock(engineLock());
        // The changes, the typed name and a copy of the known prints are stored under the bank id.
        // This replaces anything left earlier for that id.
        leftBanks[id] = {std::move(unsavedChanges), std::move(typedBankName), storedPrograms};
        unsavedChanges.clear();
        typedBankName.reset();
    }
    pbLog(LogLevel::Warning, "Bank %d keeps %zu changes it could not write until it is chosen again and saved", id,
          kept.size());
    if (next != id) tellKeptWithBank(id, kept);
}

void ProgramStore::tellKeptWithBank(int id, const std::vector<std::string>& kept) {
    const std::string number = std::to_string(id);
    std::string text = "Bank " + number;
    // Which text is used depends on lastFailureFolderBusy, as set by the failed save.
    text += lastFailureFolderBusy
                ? " could not be saved: the bank folder\n" + banksFolder() + "\nis busy with another instance."
                : " could not be saved to\n" + lastBankFailurePath;
    text += "\nThese changes are kept with bank " + number + ":";
    for (const std::string& what : kept) text += "\n" + what;
    text += lastFailureFolderBusy ? "\nGo back to bank " + number + " in a moment and save there."
                                  : "\nMake the folder writable or free space on its disk, then go back to bank " +
                                        number + " and save there.";
    host.postMessage(msg::kOk | msg::kIconExclamation, text);
}

// The caller holds the engine lock. The entry is erased, so left changes are taken up once. They
// are replayed onto the bank as now held, against the prints known when it was left, and the
// replay reports which of them could not be stored.
std::optional<KeptChangesReplay> ProgramStore::takeUpLeftChangesLocked() {
    const auto left = leftBanks.find(bankId);
    if (left == leftBanks.end()) return std::nullopt;
    LeftBankChanges taken = std::move(left->second);
    leftBanks.erase(left);
    KeptChangesReplay replay = replayKeptChanges(taken.changes, bank, taken.known);
    unsavedChanges = std::move(taken.changes);
    typedBankName = std::move(taken.typedName);
    // The typed name is written back into the header of the bank just read.
    if (typedBankName) bank.setName(*typedBankName);
    return replay;
}

void ProgramStore::tellTakenUp(int id, const std::optional<KeptChangesReplay>& takenUp) {
    if (!takenUp) return;
    pbLog(LogLevel::Warning, "Bank %d takes up the changes it kept when it was left; its next save writes them", id);
    if (!takenUp->notStored.empty()) tellKeptNotStored(id, takenUp->notStored);
}

bool ProgramStore::loadProgram(int id) {
    {
        LockGuard lock(engineLock());
        if (host.readingChunk()) {
            pbLog(LogLevel::Warning, "loadProgram refused; a preset is still being loaded");
            return false;
        }
        // Example: a chunk loaded at 5000 ms cancels a call at 5600 ms, while a call at 6000 ms
        // goes ahead.
        if (chunkLoaded && EngineClock::nowMs() < lastChunkLoadMs + kProgramLoadWindowMs) {
            pbLog(LogLevel::Warning, "loadProgram canceled; we just loaded a program with setPreset");
            return false;
        }
    }
    // -1 is accepted as a no-op and returns true.
    if (id == -1) {
        pbLog(LogLevel::Warning, "loadProgram canceled; iID == -1");
        return true;
    }
    if (rereadBankIfChanged()) host.bankChanged();
    ProgramSlot slot;
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(id);
        // An id with no slot still becomes the current program. The host then gets a null chunk
        // and the name becomes empty.
        if (index >= 0) slot = bank.slot(index);
        currentProgram = id;
    }
    // The chunk is applied outside the lock, from a copy of the slot.
    if (slot.used())
        host.applyProgramChunk(slot.data->data(), slot.size());
    else
        host.applyProgramChunk(nullptr, 0);
    setCurrentProgramName(slot.used() ? utf32BlockToString(slot.name.data(), slot.name.size()) : std::string());
    host.programChanged();
    return true;
}

// The current program saved over, or a new program when there is none; the id is chosen on the bank the file holds.
bool ProgramStore::saveProgram() {
    // A current program of -1 asks for a new program.
    const int requested = getCurrentProgram();
    pbLog(LogLevel::Status, "Saving program %d", requested);
    std::vector<uint8_t> chunk;
    host.writeProgramChunk(chunk);
    NameBlock name{};
    {
        LockGuard lock(engineLock());
        stringToUtf32Block(name.size(), programName, name.data());
    }
    BankChangeOutcome outcome;
    const bool saved = commitChange(programSaved(requested, name, std::move(chunk)), outcome);
    // A full bank shows only the full message, not the write failure box.
    if (outcome.full) {
        tellBankFull();
        return false;
    }
    if (!saved) tellWriteFailure();
    return saved;
}

void ProgramStore::tellBankFull() {
    pbLog(LogLevel::Warning, "No empty slots in this bank. Is it full?");
    qwxMessage(msg::kOk | msg::kIconExclamation, "Bank is full. Could not save program.");
}

void ProgramStore::tellWriteFailure() {
    // No box when the last failure has lastFailureNotKeptAside set. Otherwise the box names either
    // the busy folder or the file path.
    if (lastFailureNotKeptAside) return;
    if (lastFailureFolderBusy) {
        qwxMessage(msg::kOk | msg::kIconError,
                   "The bank folder\n%s\nis busy with another instance: nothing was written. Try again in a moment.",
                   banksFolder().c_str());
        return;
    }
    qwxMessage(msg::kOk | msg::kIconError, "Could not write the file\n%s", lastBankFailurePath.c_str());
}

void ProgramStore::tellBankNotDeleted(const std::string& path, int error) {
    pbLog(LogLevel::Error, "Bank file %s was not deleted: %s", path.c_str(), std::strerror(error));
    qwxMessage(msg::kOk | msg::kIconError, "Could not delete the bank file\n%s\n%s", path.c_str(),
               std::strerror(error));
}

bool ProgramStore::saveAsNewProgram() {
    // The current program is cleared even when there is no room, and false is returned.
    const bool room = findNextProgramId() != -1;
    {
        LockGuard lock(engineLock());
        currentProgram = -1;
    }
    if (!room) return false;
    setNewProgramName();
    return saveProgram();
}

bool ProgramStore::deleteCurrentProgram() {
    int id = -1;
    {
        LockGuard lock(engineLock());
        // With no current program, or a current id that has no slot, nothing changes and false is
        // returned.
        if (currentProgram == -1 || bank.findProgramSlot(currentProgram) < 0) return false;
        id = currentProgram;
        currentProgram = -1;
    }
    BankChangeOutcome outcome;
    const bool saved = commitChange(programDeleted(id), outcome);
    // The preset is cleared whatever the commit gave.
    host.clearPreset();
    return saved;
}

// The current bank's own changes are written first; a bank its file holds writes nothing.
bool ProgramStore::newBank() {
    // The result is true only when this save, the new file and the load all succeed.
    bool saved = saveBank();
    int created = 0;
    std::string path;
    // Builds the bytes of an empty bank for the id that addBankFile passes in.
    const auto emptyBank = [](int id) {
        ProgramBank made;
        made.setFormatVersion(kBankFormatVersion);
        made.setBankId(id);
        made.setName("New bank");
        return writeBankFile(made);
    };
    if (!addBankFile(emptyBank, created, path)) {
        pbLog(LogLevel::Error, "Could not write bank file %s", path.c_str());
        lastBankFailurePath = path;
        saved = false;
    }
    scanBanks();
    return loadBank(created) && saved;
}

// A bank whose file stays (the lock busy, a remove refused) stays the current bank, and a box says so once the folder's
// lock is released; a bank without a file is left at once.
void ProgramStore::deleteBank() {
    BankDeletion deletion;
    {
        BankFolderLock lock(banksFolder());
        deletion = deleteBankLocked(lock);
    }
    if (deletion.writeFailed) tellWriteFailure();
    if (deletion.notDeletedError != 0) tellBankNotDeleted(deletion.notDeletedPath, deletion.notDeletedError);
    // A bank that was not left is neither rescanned nor reloaded.
    if (!deletion.left) return;
    scanBanks();
    if (deletion.next) loadBank(*deletion.next);
}

// The scan that decides, and the file deleted or emptied.
ProgramStore::BankDeletion ProgramStore::deleteBankLocked(const BankFolderLock& lock) {
    BankDeletion deletion;
    const int current = getBankId();
    // The list is rescanned only when the lock allows writing; otherwise the list held is used.
    if (lock.mayWrite()) scanBanks();
    const std::vector<BankListEntry> list = getBankList();
    // The only bank is emptied rather than deleted. When the folder cannot be written, the change
    // is kept unsaved, and whether the folder is busy is passed along.
    if (list.size() == 1) {
        {
            LockGuard guard(engineLock());
            currentProgram = -1;
        }
        BankChangeOutcome outcome;
        const bool emptied = lock.mayWrite() ? commitChangeLocked(bankEmptied("Empty bank"), outcome)
                                             : keepUnsaved(bankEmptied("Empty bank"), outcome, getBankPath(current),
                                                           lock.state() == BankFolderLock::State::busy);
        deletion.writeFailed = !emptied;
        return deletion;
    }
    const std::string path = getBankPath(current);
    // The failure is recorded for tellWriteFailure, and the bank stays current.
    if (!lock.mayWrite()) {
        lastBankFailurePath = path;
        lastFailureNotKeptAside = false;
        lastFailureFolderBusy = lock.state() == BankFolderLock::State::busy;
        deletion.writeFailed = true;
        return deletion;
    }
    // A file that is already gone counts as deleted. An empty path skips the remove.
    if (!path.empty() && std::remove(path.c_str()) != 0 && errno != ENOENT) {
        deletion.notDeletedError = errno;
        deletion.notDeletedPath = path;
        return deletion;
    }
    {
        LockGuard guard(engineLock());
        forgetStoredFileLocked();  // what the deleted bank kept goes with it
    }
    deletion.left = true;
    // The next bank is the first other entry in the list. With an empty list none is set and no
    // bank is loaded.
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const BankListEntry& entry) { return entry.id != current; });
    if (found != list.end()) deletion.next = found->id;
    return deletion;
}

bool ProgramStore::exportProgram(const std::string& extension) {
    ProgramSlot slot;
    int id = 0;
    {
        LockGuard lock(engineLock());
        id = currentProgram;
        // With no current program, or an id with no slot, false is returned before any dialog
        // opens.
        const int index = id == -1 ? -1 : bank.findProgramSlot(id);
        if (index < 0) return false;
        slot = bank.slot(index);
    }
    const std::string path =
        host.chooseFile(formatted("Exporting program ID %d...", id), host.productName() + " program|*." + extension,
                        fd::kSave | fd::kOverwritePrompt | fd::kChangeDir);
    if (path.empty()) return false;
    // Data is present, since findProgramSlot only returns used slots.
    return replaceFileAtomically(path, writeProgramFile(slot.name, *slot.data));
}

// The id the dialog names is this store's guess; the id given is chosen on the bank the file holds.
int ProgramStore::importProgram(const std::string& extension) {
    const int id = findNextProgramId();
    // An empty slot is needed as well as a free id.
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
    // A file too short for the head fails without a box.
    case ProgramFileStatus::shortHead:
        return -1;
    case ProgramFileStatus::wrongVersion:
        qwxMessage(msg::kOk | msg::kIconError, "Wrong file format version.");
        return -1;
    case ProgramFileStatus::corrupt:
        qwxMessage(msg::kOk | msg::kIconError, "File is corrupt.");
        return -1;
    }
    BankChangeOutcome outcome;
    // -1 asks the commit to choose the id.
    const bool saved = commitChange(programSaved(-1, program.name, std::move(program.data)), outcome);
    if (outcome.full) tellBankFull();
    // A negative program means nothing was placed. The name is set whenever a program was placed,
    // even when the write then failed.
    if (outcome.program < 0) return -1;
    setCurrentProgramName(utf32BlockToString(program.name.data(), program.name.size()));
    if (!saved) {
        tellWriteFailure();
        return -1;
    }
    return outcome.program;
}

bool ProgramStore::exportBank() {
    const int id = getBankId();
    // Bank -1 gives false; a canceled dialog gives true.
    if (id == -1) return false;
    const std::string path =
        host.chooseFile(formatted("Exporting bank ID %d...", id), host.productName() + " bank|*.bank",
                        fd::kSave | fd::kOverwritePrompt | fd::kChangeDir);
    if (path.empty()) return true;
    // The bank file on disk is copied, not the bank in memory, so changes not yet written are not
    // exported.
    return copyFile(getBankPath(id), path);
}

bool ProgramStore::importBank() {
    const std::string path =
        host.chooseFile("Importing bank...", host.productName() + " bank|*.bank", fd::kOpen | fd::kFileMustExist);
    if (path.empty()) return true;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    int created = 0;
    std::string target;
    // The file's bytes become the new bank file unchanged, under the id addBankFile chose.
    if (!bytes || !addBankFile([&](int) { return *bytes; }, created, target)) {
        pbLog(LogLevel::Error, "Could not copy bank file %s", path.c_str());
        return false;
    }
    scanBanks();
    return loadBank(created);
}

void ProgramStore::takeProgramNumber(int id) {
    // The file is read again only for a real program id.
    if (id >= 0 && rereadBankIfChanged()) host.bankChanged();
    {
        LockGuard lock(engineLock());
        currentProgram = id;
        if (id >= 0) {
            const int index = bank.findProgramSlot(id);
            // A negative id leaves the program name as it was.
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
    // A chunk that is not a program chunk clears the current program.
    if (!isProgram) currentProgram = -1;
}

std::optional<int> ProgramStore::takeRequestedProgram() noexcept {
    // The exchange resets the request, so each request is taken once.
    const int program = requestedProgram.exchange(kNoProgramRequest, std::memory_order_relaxed);
    return program == kNoProgramRequest ? std::nullopt : std::optional<int>(program);
}

}  // namespace tmn
