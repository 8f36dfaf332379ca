#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/state/program_bank.h"

namespace tmn {

// What a program store knew of the programs of its bank file when it last read or wrote it: a fingerprint of each
// program's name and chunk, by id. A program whose fingerprint is not the known one was saved over, or its id given to
// another program, by another writer since.
class ProgramPrints {
public:
    ProgramPrints() = default;
    // The fingerprints of the bank's used slots; the first slot of an id counts, as lookups by id find it.
    static ProgramPrints of(const ProgramBank& bank);

    // Whether the slot holds the program as it was known: an id known, with the same name and chunk.
    bool knows(const ProgramSlot& slot) const;
    // The program of the id in the bank is known as it is there now (none: the id is forgotten). For the programs
    // this store's own changes store.
    void learn(const ProgramBank& bank, int32_t id);

private:
    std::vector<std::pair<int32_t, uint64_t>> prints;  // id and fingerprint, in slot order
};

}  // namespace tmn
