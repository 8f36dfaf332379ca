// The plug-in's program names for the host's program list, as the bank file holds them.

#include <cstring>
#include <string>

#include "engine/state/engine_clock.h"
#include "engine/state/name_block.h"
#include "engine/state/program_store.h"
#include "platform/locks.h"
#include "platform/utf8_truncate.h"

namespace tmn {

// Rereads the bank at most once per kHostNamesBurstMs, so a host asking for every program name in
// a row rereads the file once. kNoHostNamesRead forces the first reread. A clock reading earlier
// than the stored time also rereads.
void ProgramStore::rereadBankForHostNames() {
    const int64_t now = EngineClock::nowMs();
    const int64_t last = hostNamesReadMs.load(std::memory_order_relaxed);
    if (last != kNoHostNamesRead && now >= last && now - last < kHostNamesBurstMs) return;
    // The time is stored before the reread, so calls arriving during it skip.
    hostNamesReadMs.store(now, std::memory_order_relaxed);
    // The host is told only when the reread found the file changed.
    if (rereadBankIfChanged()) host.bankChanged();
}

std::string ProgramStore::getHostProgramName() {
    rereadBankForHostNames();
    return getCurrentProgramName();
}

const char* ProgramStore::getProgramNameByIndex(int id) {
    rereadBankForHostNames();
    std::string name;
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(id);
        // An id with no slot, or an unused slot, answers "<EMPTY>".
        if (index < 0 || !bank.slot(index).used()) return "<EMPTY>";
        const NameBlock& block = bank.slot(index).name;
        // The name is decoded under the lock; the copy into the answer buffer happens after the
        // lock is released.
        name = utf32BlockToString(block.data(), block.size());
    }
    // The name is cut at a UTF-8 character boundary, leaving one byte for the terminator. The
    // returned pointer is to a member buffer that the next call overwrites.
    const std::size_t length = utf8PrefixLength(name, programNameAnswer.size() - 1);
    std::memcpy(programNameAnswer.data(), name.data(), length);
    programNameAnswer[length] = '\0';
    return programNameAnswer.data();
}

}  // namespace tmn
