#include "engine/state/bank_changes.h"

#include <utility>

#include "engine/log/trace_log.h"

namespace tmn {

BankChange programSaved(int requested, const NameBlock& name, std::vector<uint8_t> chunk) {
    return [requested, name, chunk = std::move(chunk)](ProgramBank& bank, const ProgramPrints* known) {
        int id = requested;
        int index = id >= 0 ? bank.findProgramSlot(id) : -1;
        if (index >= 0 && known && !known->knows(bank.slot(index))) {
            pbLog(LogLevel::Warning,
                  "Program %d was changed in the bank file by another instance; saved as a new program", id);
            id = -1;
            index = -1;
        }
        if (id < 0) id = bank.findNextProgramId();
        if (index < 0) index = bank.findProgramSlot(-1);
        if (index < 0 || id < 0) return BankChangeOutcome{false, -1, true};
        ProgramSlot& slot = bank.slot(index);
        slot.id = id;
        slot.name = name;
        slot.data = chunk;
        bank.orderById();
        return BankChangeOutcome{true, id, false};
    };
}

BankChange programDeleted(int id) {
    return [id](ProgramBank& bank, const ProgramPrints* known) {
        const int index = bank.findProgramSlot(id);
        if (index < 0) return BankChangeOutcome{};
        if (known && !known->knows(bank.slot(index))) {
            pbLog(LogLevel::Warning, "Program %d was changed in the bank file by another instance; it is not deleted",
                  id);
            return BankChangeOutcome{};
        }
        bank.slot(index).data.reset();
        return BankChangeOutcome{true, -1, false};
    };
}

BankChange bankEmptied(std::string name) {
    return [name = std::move(name)](ProgramBank& bank, const ProgramPrints*) {
        bank.clear();
        bank.setName(name);
        return BankChangeOutcome{true, -1, false};
    };
}

}  // namespace tmn
