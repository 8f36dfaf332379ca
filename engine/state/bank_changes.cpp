/*
 * Builds bank changes as closures that a store runs against whichever bank it applies them to,
 * each answering whether the bank changed, which id it stored and whether it ran out of slots.
 */
#include "engine/state/bank_changes.h"

#include <utility>

#include "engine/log/trace_log.h"

namespace tmn {

BankChange programSaved(int requested, const NameBlock& name, std::vector<uint8_t> chunk) {
    const std::string what = "the program \"" + utf32BlockToString(name.data(), name.size()) + "\" saved";
    return {requested, what,
            [name, chunk = std::move(chunk)](ProgramBank& bank, const ProgramPrints* known, int requestedId) {
                int id = requestedId;
                int index = id >= 0 ? bank.findProgramSlot(id) : -1;
                // A slot holding the id but unknown to known means another writer replaced it; the
                // save then becomes a new program rather than overwriting theirs.
                if (index >= 0 && known && !known->knows(bank.slot(index))) {
                    pbLog(LogLevel::Warning,
                          "Program %d was changed in the bank file by another instance; saved as a new program", id);
                    id = -1;
                    index = -1;
                }
                if (id < 0) id = bank.findNextProgramId();
                // When no slot holds the id, the id is kept and findProgramSlot(-1) chooses the
                // slot.
                if (index < 0) index = bank.findProgramSlot(-1);
                if (index < 0 || id < 0) return BankChangeOutcome{false, -1, true};
                ProgramSlot& slot = bank.slot(index);
                slot.id = id;
                slot.name = name;
                slot.data = chunk;
                bank.orderById();
                return BankChangeOutcome{true, id, false};
            }};
}

BankChange programDeleted(int id) {
    return {id, "program " + std::to_string(id) + " deleted",
            [](ProgramBank& bank, const ProgramPrints* known, int deleted) {
                const int index = deleted >= 0 ? bank.findProgramSlot(deleted) : -1;
                if (index < 0) return BankChangeOutcome{};
                if (known && !known->knows(bank.slot(index))) {
                    pbLog(LogLevel::Warning,
                          "Program %d was changed in the bank file by another instance; it is not deleted", deleted);
                    return BankChangeOutcome{};
                }
                // Only the data is dropped; the slot's id and name are left as they were.
                bank.slot(index).data.reset();
                return BankChangeOutcome{true, -1, false};
            }};
}

BankChange bankEmptied(std::string name) {
    return {-1, "every program deleted", [name = std::move(name)](ProgramBank& bank, const ProgramPrints*, int) {
                bank.clear();
                bank.setName(name);
                return BankChangeOutcome{true, -1, false};
            }};
}

// Empty what: nothing to say if this change is dropped.
BankChange nothingChanged() {
    return {-1, {}, [](ProgramBank&, const ProgramPrints*, int) { return BankChangeOutcome{}; }};
}

}  // namespace tmn
