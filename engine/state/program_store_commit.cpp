// How a change of the program store reaches the bank file, the store of record that several stores share, and how a
// store reads the file again when another writer changed it.
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "engine/bridge/message.h"
#include "engine/files/atomic_file.h"
#include "engine/log/trace_log.h"
#include "engine/state/bank_file.h"
#include "engine/state/bank_file_on_disk.h"
#include "engine/state/bank_folder.h"
#include "engine/state/bank_folder_lock.h"
#include "engine/state/kept_changes.h"
#include "engine/state/program_store.h"
#include "platform/locks.h"

namespace tmn {

namespace {

// The first of "<path>.damaged", "<path>.damaged.2", ... that does not exist; empty when all up to the limit do.
std::string freeDamagedPath(const std::string& path) {
    // The search stops after this many names, so a folder already holding every copy from
    // "<path>.damaged" to "<path>.damaged.1000" gives an empty path.
    constexpr int kMaxDamagedCopies = 1000;
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        // n == 1 gives "<path>.damaged" and n == 3 gives "<path>.damaged.3"; with the first two
        // taken, the loop returns the third.
        const std::string candidate = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code error;
        // Only a not_found answer frees a name. symlink_status does not follow links, so a
        // dangling link counts as taken, and any other error (status type none) also skips that
        // name.
        if (std::filesystem::symlink_status(candidate, error).type() == std::filesystem::file_type::not_found) {
            return candidate;
        }
    }
    return {};
}

// A bank file that does not read is kept beside itself before a save replaces it; false when it could not be.
bool keepDamagedBankFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string kept = freeDamagedPath(path);
    // The copy must be written before the caller replaces the original; an empty name or a failed
    // copy returns false, and commitChangeLocked then writes nothing over the file.
    if (!kept.empty() && replaceFileAtomically(kept, bytes)) {
        pbLog(LogLevel::Warning, "Bank file %s did not load; its bytes are kept in %s", path.c_str(), kept.c_str());
        return true;
    }
    pbLog(LogLevel::Error, "Bank file %s did not load and could not be kept aside; it is not written over",
          path.c_str());
    return false;
}

void tellChangesKept(int bank) {
    pbLog(LogLevel::Warning, "Bank %d keeps the changes it could not write until the session ends or it is written",
          bank);
}

}  // namespace

bool ProgramStore::commitChange(const BankChange& change, BankChangeOutcome& outcome) {
    // The folder's lock is held until this call returns, so the read, the change and the write in
    // commitChangeLocked happen under it.
    BankFolderLock lock(banksFolder());
    if (lock.mayWrite()) return commitChangeLocked(change, outcome);
    const int id = getBankId();
    // A bank the last scan did not list falls back to its default file name, so a bank with no
    // file yet still has a path to write or report.
    std::string path = getBankPath(id);
    if (path.empty()) path = defaultBankPath(id);
    // Busy means another instance holds the folder's lock; any other refusal reports a plain write
    // failure.
    return keepUnsaved(change, outcome, path, lock.state() == BankFolderLock::State::busy);
}

// The bank the change is applied to: the file as read, with the unsaved changes applied again, when another writer
// may have changed it; the bank in memory when the file is as this store left it, is gone (a bank another instance
// deleted comes back whole) or does not read (kept aside, then written over; left as it is where no copy can be made).
bool ProgramStore::commitChangeLocked(const BankChange& change, BankChangeOutcome& outcome) {
    const int id = getBankId();
    std::string path = getBankPath(id);
    if (path.empty()) path = defaultBankPath(id);
    // The file is read before engineLock is taken, because files are used outside it.
    BankFileOnDisk read = readBankFileOnDisk(path);
    ProgramBank changed;
    std::vector<KeptChange> replayed;
    ProgramPrints known;
    std::optional<std::string> typedName;
    bool fromFile = false;
    bool unsaved = false;
    {
        LockGuard lock(engineLock());
        // The file is the base unless memory already follows this very file at this very stamp.
        // When another writer changed it, the stamps differ and the file as read is used. A
        // missing or unreadable file keeps the bank in memory as the base.
        fromFile = read.readsAsBank() && !(memoryFollowsFile && path == storedPath && read.stamp == storedStamp);
        if (fromFile) {
            // Only a file base replays the kept changes; a memory base already has them applied,
            // so replayed stays empty.
            replayed = unsavedChanges;
            known = storedPrograms;
        } else {
            changed = bank;
        }
        typedName = typedBankName;
        unsaved = !unsavedChanges.empty();
    }
    ProgramPrints readPrograms;
    if (fromFile) {
        readPrograms = ProgramPrints::of(read.bank);
        changed = std::move(read.bank);
    }
    if (typedName) changed.setName(*typedName);
    // Damaged means the file opened but did not read; a file that is missing did not open and is
    // not damaged.
    const bool damaged = read.opened && read.status != BankFileStatus::ok;
    // The write decision accumulates: a damaged file, a typed name, kept changes, a replay that
    // changed something, or the change itself. With none of these, nothing is written and true is
    // returned.
    bool write = damaged || typedName.has_value() || unsaved;
    const KeptChangesReplay replay = replayKeptChanges(replayed, changed, known);
    const ProgramMoves& moves = replay.moves;
    write = replay.changed || write;
    // The change is copied, so what applyFollowing makes of it is what a failed write keeps.
    BankChange applied = change;
    // The replay's moves let the change follow program ids the replay shifted; the known prints
    // are passed only when the base came from the file.
    outcome = applyFollowing(applied, changed, fromFile ? &known : nullptr, moves);
    write = write || outcome.changed;
    if (!write) return true;

    changed.setFormatVersion(kBankFormatVersion);
    changed.setBankId(id);
    std::optional<FileStamp> written;
    // A file that is not damaged needs no copy; for a damaged one, a failed copy short-circuits,
    // so the write is never tried.
    const bool keptAside = !damaged || keepDamagedBankFile(path, read.bytes);
    if (!keptAside || !replaceFileAtomically(path, writeBankFile(changed), written)) {
        pbLog(LogLevel::Error, "Could not write bank file %s", path.c_str());
        lastBankFailurePath = path;
        lastFailureNotKeptAside = !keptAside;
        // The folder's lock was held here, so this failure never counts as a busy folder.
        lastFailureFolderBusy = false;
        {
            LockGuard lock(engineLock());
            // Even on failure the changed bank becomes current, so the user keeps seeing the
            // change.
            bank = std::move(changed);
            // With a file base, the file as read becomes what the store knows, and the replayed
            // changes become the kept list, to be replayed again against that file by the next
            // write.
            if (fromFile) {
                storedPath = path;
                storedStamp = read.stamp;
                storedPrograms = std::move(readPrograms);
                memoryFollowsFile = true;
                unsavedChanges = std::move(replayed);
            }
            // The typed bank name is not cleared, so the next write still applies it.
            if (outcome.changed) unsavedChanges.push_back({std::move(applied), outcome.program});
            // An outcome program of -1 or less leaves the current program to follow the moves, for
            // example to its new id after a replay moved it.
            currentProgram = outcome.program >= 0 ? outcome.program : moves.follow(currentProgram);
            ++bankRevision;
        }
        if (!keptAside) tellDamagedNotKept(path);
        tellChangesKept(id);
        return false;
    }
    ProgramPrints prints = ProgramPrints::of(changed);
    {
        LockGuard lock(engineLock());
        bank = std::move(changed);
        storedPath = path;
        // The stamp the write produced is kept, so this store's own write does not look like
        // another writer's change.
        storedStamp = written;
        storedPrograms = std::move(prints);
        memoryFollowsFile = true;
        unsavedChanges.clear();
        typedBankName.reset();
        notReadStamp.reset();
        currentProgram = outcome.program >= 0 ? outcome.program : moves.follow(currentProgram);
        ++bankRevision;
    }
    // The dropped changes are reported after engineLock is released, because posting a box takes
    // no store lock.
    if (!replay.notStored.empty()) tellKeptNotStored(id, replay.notStored);
    return true;
}

bool ProgramStore::keepUnsaved(const BankChange& change, BankChangeOutcome& outcome, const std::string& path,
                               bool folderBusy) {
    pbLog(LogLevel::Error, "Could not write bank file %s", path.c_str());
    lastBankFailurePath = path;
    lastFailureNotKeptAside = false;
    lastFailureFolderBusy = folderBusy;
    // No file is involved: the change applies to a copy of the bank in memory, with no known
    // prints and no moves.
    ProgramBank changed;
    int id = 0;
    {
        LockGuard lock(engineLock());
        changed = bank;
        id = bankId;
    }
    BankChange applied = change;
    outcome = applyFollowing(applied, changed, nullptr, ProgramMoves());
    // A change that altered nothing keeps nothing and does not bump the revision, but the write
    // failure is still logged.
    if (!outcome.changed) return false;
    {
        LockGuard lock(engineLock());
        bank = std::move(changed);
        unsavedChanges.push_back({std::move(applied), outcome.program});
        // With no moves to follow, the current program changes only when the outcome names one.
        if (outcome.program >= 0) currentProgram = outcome.program;
        ++bankRevision;
    }
    tellChangesKept(id);
    return false;
}

bool ProgramStore::addBankFile(const std::function<std::vector<uint8_t>(int id)>& bytesFor, int& created,
                               std::string& path) {
    BankFolderLock lock(banksFolder());
    // The number is chosen even when the lock is not had, so created and path are still set for
    // the failure message.
    created = nextFreeBankNumber(banksFolder());
    path = defaultBankPath(created);
    lastFailureNotKeptAside = false;
    lastFailureFolderBusy = lock.state() == BankFolderLock::State::busy;
    // bytesFor is called only when writing is allowed, so the bytes it builds carry the chosen
    // number.
    return lock.mayWrite() && replaceFileAtomically(path, bytesFor(created));
}

void ProgramStore::tellKeptNotStored(int id, const std::vector<std::string>& notStored) {
    std::string text = "Bank " + std::to_string(id) + " is full. These changes, kept since a save failed, are dropped:";
    for (const std::string& what : notStored) text += "\n" + what;
    pbLog(LogLevel::Warning, "Bank %d is full; %zu kept changes are dropped", id, notStored.size());
    host.postMessage(msg::kOk | msg::kIconExclamation, text);
}

void ProgramStore::tellDamagedNotKept(const std::string& path) {
    host.postMessage(msg::kOk | msg::kIconError,
                     "The bank file\n" + path +
                         "\ndoes not read as a bank, and its bytes could not be kept aside, so it is left as it is.\n"
                         "The change is kept until the bank can be saved.");
}

void ProgramStore::forgetStoredFileLocked() {
    // Forgetting the file also drops the kept changes, the typed name and the refused stamp. The
    // next commit then takes the file as its base whenever it reads.
    storedPath.clear();
    storedStamp.reset();
    storedPrograms = ProgramPrints();
    memoryFollowsFile = false;
    unsavedChanges.clear();
    typedBankName.reset();
    notReadStamp.reset();
}

bool ProgramStore::rereadBankIfChanged() {
    int id = 0;
    std::string knownPath;
    std::optional<FileStamp> knownStamp;
    bool unsaved = false;
    {
        LockGuard lock(engineLock());
        id = bankId;
        knownPath = storedPath;
        knownStamp = storedStamp;
        unsaved = !unsavedChanges.empty();
    }
    std::string path = knownPath;
    // Only a stat is done here; getBankPath is consulted when the known file has vanished, for
    // example after a rename found by a scan.
    std::optional<FileStamp> now = stampOfPath(path);
    if (!now) {
        path = getBankPath(id);
        now = stampOfPath(path);
    }
    // The same path with the same stamp means nothing moved since this store last read or wrote
    // the file.
    if (!now || (path == knownPath && now == knownStamp)) return false;
    {
        LockGuard lock(engineLock());
        // A file state already refused is not retried or logged again until the file moves.
        if (notReadStamp == now) return false;
    }
    if (unsaved) {
        tellNotReadAgain(*now, "this instance keeps the changes it could not write", path);
        return false;
    }
    BankFileOnDisk read = readBankFileOnDisk(path);
    if (!read.readsAsBank()) {
        tellNotReadAgain(*now, "it does not read as a bank; the bank held stays", path);
        return false;
    }
    ProgramPrints prints = ProgramPrints::of(read.bank);
    {
        LockGuard lock(engineLock());
        // Anything that changed while the file was read outside the lock (a switch of bank, a
        // write, a newly kept change) cancels this re-read.
        if (bankId != id || storedPath != knownPath || storedStamp != knownStamp || !unsavedChanges.empty())
            return false;
        // The comparison is made before the bank is replaced: a name that differs from the old
        // slot's (typed, or set by the host) stays. A slot missing in the new file keeps the old
        // name through value_or.
        const bool nameAsStored = bank.programName(currentProgram) == programName;
        bank = std::move(read.bank);
        if (nameAsStored) programName = bank.programName(currentProgram).value_or(programName);
        if (typedBankName) bank.setName(*typedBankName);
        storedPath = path;
        storedStamp = read.stamp;
        storedPrograms = std::move(prints);
        memoryFollowsFile = true;
    }
    pbLog(LogLevel::Status, "Bank %d changed on disk; read again from %s", id, path.c_str());
    return true;
}

void ProgramStore::tellNotReadAgain(const FileStamp& stamp, const char* why, const std::string& path) {
    {
        LockGuard lock(engineLock());
        // Logging once per stamp keeps repeated checks of the same refused state from filling the
        // log.
        if (notReadStamp == stamp) return;
        notReadStamp = stamp;
    }
    pbLog(LogLevel::Warning, "Bank file %s changed on disk and is not read again: %s", path.c_str(), why);
}

}  // namespace tmn
