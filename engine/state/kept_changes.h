#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/state/bank_changes.h"
#include "engine/state/program_bank.h"
#include "engine/state/program_prints.h"

namespace tmn {

// A change whose write failed, kept to be applied again by the next write. Both ids are those of the store's bank.
struct KeptChange {
    BankChange change;  // the change, about the program of its id
    int program = -1;   // the id of the program it stored, or -1
};

// Where the programs of kept changes went when they were applied again to the bank a file holds: from their id in the
// store's bank to the id they have there.
class ProgramMoves {
public:
    void note(int from, int to);
    // The id the store's program of this id has in the bank applied to: its own id when it did not move, -1 when
    // it did not move but a moved program took its id (the file no longer holds it under that id).
    int follow(int id) const;

private:
    std::vector<std::pair<int, int>> moves;  // from, to; one entry per from
};

// What applying the kept changes again did.
struct KeptChangesReplay {
    bool changed = false;                // the bank differs
    ProgramMoves moves;                  // where their programs went
    std::vector<std::string> notStored;  // what those that found the bank full would have done
};

// The kept changes applied again, in order, to the bank a file holds, with what the store knew of that file's
// programs (known). Each follows the program it is about through the moves of the ones before it, and known learns
// every program they store, so a later change over one of them saves over it. The changes are renumbered to the bank
// applied to.
KeptChangesReplay replayKeptChanges(std::vector<KeptChange>& kept, ProgramBank& bank, ProgramPrints& known);

// A change applied with what is known (null: to the store's own bank), about its program followed through the moves;
// known learns the program it stores. The change is renumbered to the bank applied to.
BankChangeOutcome applyFollowing(BankChange& change, ProgramBank& bank, ProgramPrints* known,
                                 const ProgramMoves& moves);

}  // namespace tmn
