#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/files/file_stamp.h"
#include "engine/state/bank_basis.h"
#include "engine/state/bank_changes.h"
#include "engine/state/bank_scan.h"
#include "engine/state/kept_changes.h"
#include "engine/state/program_bank.h"
#include "engine/state/program_prints.h"

namespace tmn {

class BankFolderLock;

// What the program store asks of the engine that owns it. GUI thread, never under a lock the store holds.
class ProgramStoreHost {
public:
    // The owning engine's lock (qwxGenericNative::engineLock). Any thread.
    virtual std::recursive_mutex& engineLock() const noexcept = 0;
    // A preset chunk is being read; program loads are refused meanwhile. Under engineLock.
    virtual bool readingChunk() const noexcept = 0;
    // The engine's chunk entries: a program's chunk applied (null data: the empty state), the engine's state written
    // as a chunk, and the empty state applied after the current program was deleted.
    virtual void applyProgramChunk(const void* data, int size) = 0;
    virtual void writeProgramChunk(std::vector<std::uint8_t>& data) = 0;
    virtual void clearPreset() = 0;
    // The product's hooks: the bank or the program changed, and its name for file filters.
    virtual void bankChanged() = 0;
    virtual void programChanged() = 0;
    virtual std::string productName() = 0;
    // A file the user picks through the GUI bridge; empty when cancelled.
    virtual std::string chooseFile(const std::string& message, const std::string& wildcard, int style) = 0;
    // A message box queued for the GUI thread, shown once the caller's call has returned and the engine lock is free.
    virtual void postMessage(int style, const std::string& text) = 0;

protected:
    ~ProgramStoreHost() = default;
};

// The program store: the current bank with its program slots, the list of bank files, the current program and its
// name, and the program change a non-GUI thread requested.
//
// The bank file is the store of record: several stores (instances on one installation folder) share it. Every change
// takes the bank folder's lock, reads the file again, applies only its own change (and the changes of a write that
// failed before) and writes the whole file; the ids it gives are chosen there. A program load and a list fill first
// read the file again when it changed since this store last read or wrote it (its stamp). Changes whose write failed
// stay with their bank: a bank switch that cannot write them keeps them by the bank's id until the store comes back to
// that bank, which takes them up again for its next write; no other bank's file receives them.
//
// Threads: every operation runs on the GUI thread, except requestProgramChange (any thread),
// getProgramNameByIndex and getHostProgramName (the host's main thread) and loadProgram (also the thread that runs
// queued program changes). Slots, ids, names and what the store knows of its file change under engineLock; files, the
// folder lock and dialogs are used outside it. The requested program is an atomic that needs no lock.
class ProgramStore {
public:
    explicit ProgramStore(ProgramStoreHost& host) : host(host) {}
    ProgramStore(const ProgramStore&) = delete;
    ProgramStore& operator=(const ProgramStore&) = delete;

    // The operations of the engine's programs-and-banks interface, with the same names and answers.
    bool clearBank();
    int findProgramSlot(int id) const;
    int findNextProgramId() const;
    // Reads the bank file again first when it changed on disk.
    int adjacentProgramId(int id, bool forward);
    int scanBanks();
    std::string getBankPath(int id);
    // The changes a failed write kept are saved to the current bank's file first; where that fails they stay kept with
    // that bank in memory (a posted box lists them and says how to write them). Then the bank of the id is read, and
    // the changes kept with it, if any, are applied to it again and written by its next save.
    bool loadBank(int id);
    // Writes what the current bank holds that its file does not: a typed bank name, the changes of a failed write, or
    // the whole bank over a file that does not read (kept aside first). A bank its file holds writes nothing.
    bool saveBank();
    // Refused (false) while a chunk is being read and within a second of the last chunk load (a host restores its
    // chunk, then sets a program): the chain, the current program and its name then stay as they were.
    bool loadProgram(int id);
    bool saveProgram();
    bool saveAsNewProgram();
    bool deleteCurrentProgram();
    bool newBank();
    void deleteBank();
    bool exportProgram(const std::string& extension);
    int importProgram(const std::string& extension);
    bool exportBank();
    bool importBank();
    void setNewProgramName();
    std::string getCurrentProgramName() const;
    void setCurrentProgramName(const std::string& name);
    std::vector<BankListEntry> getBankList() const;
    ProgramSlot getProgramSlot(int index) const;
    std::string getBankName() const;
    // The current bank's name, stored in its header as a name block; written to the file by the next save.
    void setBankName(const std::string& name);
    // The names the host shows, as the bank file holds them: the file is read again first when it changed, as before
    // a program load, at most once per burst of calls (kHostNamesBurstMs). The indexed name is the used program's
    // of that id, "<EMPTY>" without one, in a buffer shared by every store until the next call. Host's main thread.
    const char* getProgramNameByIndex(int id);
    std::string getHostProgramName();
    int getCurrentProgram() const;
    int getBankId() const;

    // The current bank as a save writes its file (format version and bank id set). GUI thread.
    std::vector<uint8_t> currentBankFile();
    // Changes whenever the bank in memory changes: loaded, cleared, saved, renamed, a slot written or freed; not when
    // the bank file is read again because another writer changed it. Any thread.
    uint32_t getBankRevision() const;
    // What the current bank holds of its file, handed with the bank to another store. GUI thread.
    BankBasis bankBasis() const;
    // Makes the bank in a bank file's bytes (another copy of the engine's, an editor's in its own process) the current
    // bank, in memory only; its id is the file's. Bytes that do not read as a bank are refused and logged, and the
    // bank held stays. A bank of another id leaves no current program, and the changes a failed write kept go to the
    // held bank's file first, or stay kept with the held bank, as loadBank's do; it takes neither them nor a typed
    // name, but takes up the changes kept with its own id, as loadBank does. The basis decides what is newer: the bank
    // is taken as its file was at the basis's stamp, and that file is read again at once when it moved since (another
    // write came after the bank was made); a bank of no known file gives way to the file wherever it reads. GUI thread,
    // never under engineLock.
    bool adoptBank(std::span<const uint8_t> file, const BankBasis& basis);
    // Makes id the current program (-1: none) without loading its chain or waiting out a chunk load; the name becomes
    // its slot's (none for an id the bank does not hold), and stays for -1. The bank file is read again first when it
    // changed. GUI thread.
    void takeProgramNumber(int id);
    // Reads the current bank's file again when it changed on disk since this store last read or wrote it: a stat of
    // that file (a folder scan only when it is gone). A bank whose file is gone, does not read, or whose last write
    // failed (its unsaved programs kept, said in the log) stays as held. The current program's name follows the file
    // unless it differs from what its slot held (a name typed or set by the host). True when the bank was read again.
    // GUI thread, or the thread that loads programs; never under engineLock.
    bool rereadBankIfChanged();

    // A chunk was applied: program loads in the next second are cancelled, and a chunk that is not a program leaves
    // no current program. Under engineLock.
    void noteChunkLoaded(bool isProgram);

    // A program change for the GUI thread: requested from any thread, taken (once) on the GUI thread. No lock.
    void requestProgramChange(int id) noexcept { requestedProgram.store(id, std::memory_order_relaxed); }
    std::optional<int> takeRequestedProgram() noexcept;
    bool hasRequestedProgram() const noexcept {
        return requestedProgram.load(std::memory_order_relaxed) != kNoProgramRequest;
    }

private:
    // The owning engine's lock, which guards this part's state.
    std::recursive_mutex& engineLock() const noexcept { return host.engineLock(); }

    static constexpr int kNoProgramRequest = -2147483647 - 1;
    static constexpr int64_t kNoHostNamesRead = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kHostNamesBurstMs = 50;

    // Shows the full-bank box.
    void tellBankFull();
    // The changes a failed write kept written to the current bank's file before the store leaves that bank for next;
    // where they cannot be, they and a typed name stay kept with that bank (leftBanks). GUI thread, never under
    // engineLock.
    void writeKeptChangesBeforeLeaving(int next);
    // Posts the box of changes kept with a bank the store leaves: what they are and how to write them.
    void tellKeptWithBank(int id, const std::vector<std::string>& kept);
    // The changes kept with the current bank when the store left it, applied again to the bank as read and kept as a
    // failed write's; none when it kept nothing. Under engineLock, once bankId and bank are the bank come back to.
    std::optional<KeptChangesReplay> takeUpLeftChangesLocked();
    // Logs the changes taken up and posts the box of those that found the bank full.
    void tellTakenUp(int id, const std::optional<KeptChangesReplay>& takenUp);
    // Shows which file the last failed write could not write, or that the folder was busy with another instance,
    // unless its own box was posted.
    void tellWriteFailure();
    // Posts the box of kept changes that found the bank their file holds full.
    void tellKeptNotStored(int id, const std::vector<std::string>& notStored);
    // Posts the box of a bank file that does not read and could not be kept aside, so that no change replaced it.
    void tellDamagedNotKept(const std::string& path);
    // The bank file read again for the host's names when it changed, unless it was looked at within the burst.
    void rereadBankForHostNames();
    // Shows that the current bank's file was not deleted, and why.
    void tellBankNotDeleted(const std::string& path, int error);
    // What a bank delete decided under the folder's lock, told and done once the lock is released.
    struct BankDeletion {
        bool left = false;           // the bank's file is gone: the store leaves the bank
        std::optional<int> next;     // the bank loaded then
        bool writeFailed = false;    // nothing was written: the write-failure box
        std::string notDeletedPath;  // the file the remove refused
        int notDeletedError = 0;     // the remove's errno, 0 when none was refused
    };
    // The scan that decides, and the file deleted or emptied, under the folder's lock; no box.
    BankDeletion deleteBankLocked(const BankFolderLock& lock);
    // The bank file's bytes; under engineLock.
    std::vector<uint8_t> bankFileLocked();
    // The change applied to the current bank and its file written, under the bank folder's lock (commitChangeLocked:
    // the caller holds it). Without the lock, or when the write fails, the change is kept in memory and in the changes
    // the next write applies again; false then.
    bool commitChange(const BankChange& change, BankChangeOutcome& outcome);
    bool commitChangeLocked(const BankChange& change, BankChangeOutcome& outcome);
    // The change applied to the bank in memory only, after the folder's lock was not had (folderBusy: another
    // instance held it) or the file not written.
    bool keepUnsaved(const BankChange& change, BankChangeOutcome& outcome, const std::string& path, bool folderBusy);
    // A new bank file written under the folder's lock with the number after the highest of every bank file in the
    // folder, read or not; created names that number (also when the write fails) and path its file.
    bool addBankFile(const std::function<std::vector<uint8_t>(int id)>& bytesFor, int& created, std::string& path);
    // What the store knows of its file forgotten: the next change or look reads it. Under engineLock.
    void forgetStoredFileLocked();
    // Logs once per state of the file why a changed bank file is not read again.
    void tellNotReadAgain(const FileStamp& stamp, const char* why, const std::string& path);

    ProgramStoreHost& host;                                // the owning engine: chunks, product hooks, file chooser
    ProgramBank bank;                                      // the current bank's header and program slots
    std::vector<BankListEntry> bankList;                   // the banks found by the last scan
    std::string programName;                               // name of the current program
    std::string lastBankFailurePath;                       // the bank file the last failed save could not write
    bool lastFailureNotKeptAside = false;                  // that file did not read and could not be kept aside
    bool lastFailureFolderBusy = false;                    // the last failed save found the folder's lock held
    int bankId = -1;                                       // the current bank
    int currentProgram = -1;                               // the current program of the bank
    uint32_t bankRevision = 0;                             // counts changes of bank, under engineLock
    bool chunkLoaded = false;                              // a chunk was loaded since construction
    int64_t lastChunkLoadMs = 0;                           // EngineClock time of the last chunk load
    std::atomic<int> requestedProgram{kNoProgramRequest};  // program change queued for the GUI thread
    // EngineClock time the host's names last looked at the bank file.
    std::atomic<int64_t> hostNamesReadMs{kNoHostNamesRead};
    std::array<char, 128> programNameAnswer{};  // getProgramNameByIndex's text, with its terminating zero

    // What the store knows of the current bank's file, under engineLock.
    std::string storedPath;                    // the file last read or written; empty when none
    std::optional<FileStamp> storedStamp;      // its stamp then
    ProgramPrints storedPrograms;              // its programs then, as this store knew them
    bool memoryFollowsFile = false;            // the bank in memory is that file with the unsaved changes applied
    std::vector<KeptChange> unsavedChanges;    // changes whose write failed, applied again by the next write
    std::optional<std::string> typedBankName;  // a bank name set since the last write, written with the next change
    std::optional<FileStamp> notReadStamp;     // the file state last refused a re-read (logged once)

    // What a failed write kept for a bank the store left, until the store comes back to that bank.
    struct LeftBankChanges {
        std::vector<KeptChange> changes;       // the unsaved changes
        std::optional<std::string> typedName;  // the typed bank name
        ProgramPrints known;                   // what the store knew of that bank's file's programs
    };
    std::map<int, LeftBankChanges> leftBanks;  // by bank id, never the current bank's; under engineLock
};

}  // namespace tmn
