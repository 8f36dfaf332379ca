#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/state/bank_scan.h"
#include "engine/state/program_bank.h"

namespace tmn {

// What the program store asks of the engine that owns it. GUI thread, never under a lock the store holds.
class ProgramStoreHost {
public:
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

protected:
    ~ProgramStoreHost() = default;
};

// The program store: the current bank with its program slots, the list of bank files, the current program and its
// name, and the program change a non-GUI thread requested.
//
// Threads: every operation runs on the GUI thread, except requestProgramChange (any thread) and
// getProgramNameByIndex (the host's main thread). Slots, ids and names change under engineLock; files and dialogs
// are used outside it. The requested program is an atomic that needs no lock.
class ProgramStore {
public:
    explicit ProgramStore(ProgramStoreHost& host) : host(host) {}
    ProgramStore(const ProgramStore&) = delete;
    ProgramStore& operator=(const ProgramStore&) = delete;

    // The operations of the engine's programs-and-banks interface, with the same names and answers.
    bool clearBank();
    int findProgramSlot(int id) const;
    int findNextProgramId() const;
    int adjacentProgramId(int id, bool forward) const;
    int scanBanks();
    std::string getBankPath(int id);
    bool loadBank(int id);
    bool saveBank();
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
    const char* getProgramNameByIndex(int id);
    int getCurrentProgram() const;
    int getBankId() const;

    // The current bank as a save writes its file (format version and bank id set). GUI thread.
    std::vector<uint8_t> currentBankFile();
    // Changes whenever the bank in memory changes: loaded, cleared, saved, renamed, a slot written or freed. Any
    // thread.
    uint32_t getBankRevision() const;
    // Makes the bank in a bank file's bytes (another copy of the engine's, an editor's in its own process) the current
    // bank, in memory only; its id is the file's. Bytes that do not read as a bank are refused and logged, and the
    // bank held stays. A bank of another id leaves no current program. GUI thread.
    bool adoptBank(std::span<const uint8_t> file);
    // Makes id the current program (-1: none) without loading its chain or waiting out a chunk load; the name becomes
    // its slot's (none for an id the bank does not hold), and stays for -1. GUI thread.
    void takeProgramNumber(int id);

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
    static constexpr int kNoProgramRequest = -2147483647 - 1;

    bool saveBankOrTell();
    // The bank file's bytes; under engineLock.
    std::vector<uint8_t> bankFileLocked();

    ProgramStoreHost& host;                                // the owning engine: chunks, product hooks, file chooser
    ProgramBank bank;                                      // the current bank's header and program slots
    std::vector<BankListEntry> bankList;                   // the banks found by the last scan
    std::string programName;                               // name of the current program
    std::string lastBankFailurePath;                       // the bank file the last failed save could not write
    int bankId = -1;                                       // the current bank
    int currentProgram = -1;                               // the current program of the bank
    uint32_t bankRevision = 0;                             // counts changes of bank, under engineLock
    bool chunkLoaded = false;                              // a chunk was loaded since construction
    int64_t lastChunkLoadMs = 0;                           // EngineClock time of the last chunk load
    std::atomic<int> requestedProgram{kNoProgramRequest};  // program change queued for the GUI thread
};

}  // namespace tmn
