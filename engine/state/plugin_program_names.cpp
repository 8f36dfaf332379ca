// The plug-in's program names by id, for the host's program list.

#include <cstring>
#include <string>

#include "engine/state/name_block.h"
#include "engine/state/program_store.h"
#include "platform/locks.h"
#include "platform/utf8_truncate.h"

namespace tmn {

const char* ProgramStore::getProgramNameByIndex(int id) {
    std::string name;
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(id);
        if (index < 0 || !bank.slot(index).used()) return "<EMPTY>";
        const NameBlock& block = bank.slot(index).name;
        name = utf32BlockToString(block.data(), block.size());
    }
    const std::size_t length = utf8PrefixLength(name, programNameAnswer.size() - 1);
    std::memcpy(programNameAnswer.data(), name.data(), length);
    programNameAnswer[length] = '\0';
    return programNameAnswer.data();
}

}  // namespace tmn
