// The plug-in's program names by id, for the host's program list.

#include <cstring>
#include <string>

#include "engine/state/name_block.h"
#include "engine/state/program_store.h"
#include "platform/locks.h"
#include "platform/utf8_truncate.h"

namespace tmn {

namespace {

constexpr std::size_t kNameTextSize = 128;  // bytes of the shared answer buffer, with its terminating zero

}  // namespace

const char* ProgramStore::getProgramNameByIndex(int id) {
    static char nameText[kNameTextSize];
    std::string name;
    {
        LockGuard lock(engineLock());
        const int index = bank.findProgramSlot(id);
        if (index < 0 || !bank.slot(index).used()) return "<EMPTY>";
        const NameBlock& block = bank.slot(index).name;
        name = utf32BlockToString(block.data(), block.size());
    }
    const std::size_t length = utf8PrefixLength(name, kNameTextSize - 1);
    std::memcpy(nameText, name.data(), length);
    nameText[length] = '\0';
    return nameText;
}

}  // namespace tmn
