#include "engine/state/kept_changes.h"

#include <algorithm>

namespace tmn {

void ProgramMoves::note(int from, int to) {
    const auto found = std::find_if(moves.begin(), moves.end(), [&](const auto& move) { return move.first == from; });
    if (found != moves.end())
        found->second = to;
    else
        moves.emplace_back(from, to);
}

int ProgramMoves::follow(int id) const {
    if (id < 0) return id;
    const auto found = std::find_if(moves.begin(), moves.end(), [&](const auto& move) { return move.first == id; });
    if (found != moves.end()) return found->second;
    const bool taken = std::any_of(moves.begin(), moves.end(), [&](const auto& move) { return move.second == id; });
    return taken ? -1 : id;
}

BankChangeOutcome applyFollowing(BankChange& change, ProgramBank& bank, ProgramPrints* known,
                                 const ProgramMoves& moves) {
    change.program = moves.follow(change.program);
    const BankChangeOutcome outcome = change.apply(bank, known, change.program);
    if (known && outcome.program >= 0) known->learn(bank, outcome.program);
    return outcome;
}

bool replayKeptChanges(std::vector<KeptChange>& kept, ProgramBank& bank, ProgramPrints& known, ProgramMoves& moves) {
    bool changed = false;
    for (KeptChange& each : kept) {
        const BankChangeOutcome outcome = applyFollowing(each.change, bank, &known, moves);
        if (each.program >= 0) moves.note(each.program, outcome.program);
        each.program = outcome.program;
        changed = outcome.changed || changed;
    }
    return changed;
}

}  // namespace tmn
