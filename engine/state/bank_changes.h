#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/state/program_bank.h"
#include "engine/state/program_prints.h"

namespace tmn {

// What one change did to the bank it was applied to.
struct BankChangeOutcome {
    bool changed = false;  // the bank differs: its file is written
    int program = -1;      // the id of the program the change stored, or -1
    bool full = false;     // the change needed a free slot and the bank had none
};

// One change of a bank, applied under the bank folder's lock either to the bank its file holds now, with what the
// store knew of the file's programs (known), or to the store's own copy (known null: no other writer's change in it).
// It chooses any id it gives on the bank it is applied to. A change applied again after a failed write gives the same
// result on the same bank.
struct BankChange {
    using Apply = std::function<BankChangeOutcome(ProgramBank& bank, const ProgramPrints* known, int program)>;

    int program = -1;  // the program the change is about, by its id in the store's bank; -1: none, or a new one
    std::string what;  // what it does, in words, for a box that says it is dropped; empty: nothing to say
    Apply apply;       // the change, given the id the program it is about has in the bank applied to
};

// A program saved. Over the program of the requested id where that is there as known; where no program has the id
// (another writer deleted it), as that id again; where another program has it (another writer saved over it, or gave
// the freed id to a program of its own), as a new program. requested -1: a new program. A new program takes the
// smallest free id. The bank's programs stay in id order.
BankChange programSaved(int requested, const NameBlock& name, std::vector<uint8_t> chunk);
// The program of the id deleted where it is there as known; a program another writer changed since stays.
BankChange programDeleted(int id);
// Every program deleted and the header cleared, the name given.
BankChange bankEmptied(std::string name);
// Nothing changed: a save of what the store holds that its file does not.
BankChange nothingChanged();

}  // namespace tmn
