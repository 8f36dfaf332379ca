/*
 * Fingerprints programs with 64-bit FNV-1a over the name block, the data size and the chunk bytes.
 * The prints are kept as id and print pairs. Matching works by id: the stored print for the slot's
 * id is compared with a fresh print of the slot.
 */
#include "engine/state/program_prints.h"

#include <algorithm>
#include <span>

namespace tmn {
namespace {

constexpr uint64_t kPrintOffset = 14695981039346656037ull;  // FNV-1a, 64 bits
constexpr uint64_t kPrintPrime = 1099511628211ull;

uint64_t addToPrint(uint64_t print, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) print = (print ^ byte) * kPrintPrime;
    return print;
}

uint64_t printOf(const ProgramSlot& slot) {
    const int32_t size = slot.size();
    uint64_t print = addToPrint(kPrintOffset, slot.name);
    // The size is hashed as its in-memory bytes, between the name and the data.
    print = addToPrint(print, {reinterpret_cast<const uint8_t*>(&size), sizeof size});
    return slot.data ? addToPrint(print, *slot.data) : print;
}

}  // namespace

ProgramPrints ProgramPrints::of(const ProgramBank& bank) {
    ProgramPrints known;
    for (int index = 0; index < kProgramSlotCount; ++index) {
        const ProgramSlot& slot = bank.slot(index);
        // A later slot that repeats an id is not fingerprinted.
        if (slot.used() && bank.findProgramSlot(slot.id) == index) known.prints.emplace_back(slot.id, printOf(slot));
    }
    return known;
}

bool ProgramPrints::knows(const ProgramSlot& slot) const {
    const auto found =
        std::find_if(prints.begin(), prints.end(), [&](const auto& each) { return each.first == slot.id; });
    // An empty slot is never known, even when its id was.
    return found != prints.end() && slot.used() && found->second == printOf(slot);
}

void ProgramPrints::learn(const ProgramBank& bank, int32_t id) {
    std::erase_if(prints, [&](const auto& each) { return each.first == id; });
    const int index = bank.findProgramSlot(id);
    // A negative id, or one that no used slot carries, stays forgotten after the erase.
    if (id >= 0 && index >= 0) prints.emplace_back(id, printOf(bank.slot(index)));
}

}  // namespace tmn
