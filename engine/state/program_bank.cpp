/*
 * Keeps a bank as its 1032-byte file header plus 128 program slots. The version, the bank id and
 * the name are read and written in place in the header bytes, as little-endian words at offsets 0
 * and 4 and a name block at 8. Programs are found by id through linear scans in which only used
 * slots carry ids. orderById rearranges the slots so that list order follows program number.
 */
#include "engine/state/program_bank.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tmn {

namespace {

constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kBankIdOffset = 4;
constexpr std::size_t kNameOffset = 8;

// Builds the value least significant byte first and then reinterprets it as signed. Example: bytes
// 02 00 00 00 give 2, and FF FF FF FF gives -1.
int32_t wordAt(const std::array<uint8_t, kBankHeaderSize>& bytes, std::size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
    return static_cast<int32_t>(value);
}

void setWordAt(std::array<uint8_t, kBankHeaderSize>& bytes, std::size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

ProgramBank::ProgramBank() = default;

// A default slot holds no data, so every slot becomes empty with id 0.
void ProgramBank::clear() {
    headerBytes.fill(0);
    for (ProgramSlot& each : slots) each = ProgramSlot{};
}

int32_t ProgramBank::formatVersion() const { return wordAt(headerBytes, kVersionOffset); }
void ProgramBank::setFormatVersion(int32_t version) { setWordAt(headerBytes, kVersionOffset, version); }
int32_t ProgramBank::bankId() const { return wordAt(headerBytes, kBankIdOffset); }
void ProgramBank::setBankId(int32_t id) { setWordAt(headerBytes, kBankIdOffset, id); }

std::string ProgramBank::name() const { return utf32BlockToString(headerBytes.data() + kNameOffset, kNameBlockSize); }

void ProgramBank::setName(std::string_view name) {
    stringToUtf32Block(kNameBlockSize, name, headerBytes.data() + kNameOffset);
}

int ProgramBank::findProgramSlot(int id) const {
    for (int i = 0; i < kProgramSlotCount; ++i) {
        const ProgramSlot& each = slots[static_cast<std::size_t>(i)];
        // An empty slot never matches an id, so the default id 0 of an empty slot is not found by
        // a lookup of 0.
        if (id < 0 ? !each.used() : each.used() && each.id == id) return i;
    }
    return -1;
}

std::optional<std::string> ProgramBank::programName(int id) const {
    // A negative id gives none, rather than the name of the first empty slot.
    const int index = id >= 0 ? findProgramSlot(id) : -1;
    if (index < 0) return std::nullopt;
    const NameBlock& name = slot(index).name;
    return utf32BlockToString(name.data(), name.size());
}

bool ProgramBank::idInUse(int id) const {
    for (const ProgramSlot& each : slots)
        if (each.used() && each.id == id) return true;
    return false;
}

// -1 is returned only when every id from 0 to 127 is carried. That takes all 128 slots, used, with
// distinct ids in that range.
int ProgramBank::findNextProgramId() const {
    for (int id = 0; id < kProgramSlotCount; ++id)
        if (!idInUse(id)) return id;
    return -1;
}

int ProgramBank::adjacentProgramId(int id, bool forward) const {
    if (forward) {
        // The start is clamped: id -5 going forward starts at 0. Id 200 going forward finds
        // nothing and is returned as it is.
        for (int candidate = std::max(id, -1) + 1; candidate < kProgramSlotCount; ++candidate)
            if (idInUse(candidate)) return candidate;
    } else {
        // Going backward from id 200 starts at 127.
        for (int candidate = std::min(id, kProgramSlotCount) - 1; candidate >= 0; --candidate)
            if (idInUse(candidate)) return candidate;
    }
    return id;
}

// Sorts slot numbers, not slots: the slots are large, and only moved once into their places.
void ProgramBank::orderById() {
    std::array<int, kProgramSlotCount> order{};
    std::iota(order.begin(), order.end(), 0);
    // Used slots come before empty ones, and used slots are ordered by id. Empty slots compare
    // equal, so stable_sort keeps them, and used slots sharing an id, in their slot order.
    std::stable_sort(order.begin(), order.end(), [this](int left, int right) {
        const ProgramSlot& first = slot(left);
        const ProgramSlot& second = slot(right);
        if (first.used() != second.used()) return first.used();
        return first.used() && first.id < second.id;
    });
    std::vector<ProgramSlot> ordered;
    ordered.reserve(slots.size());
    // Each slot is moved out once into the temporary list, then moved back over the array in
    // sorted order.
    for (const int index : order) ordered.push_back(std::move(slot(index)));
    std::move(ordered.begin(), ordered.end(), slots.begin());
}

}  // namespace tmn
