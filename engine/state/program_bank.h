#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/state/name_block.h"

namespace tmn {

inline constexpr int kProgramSlotCount = 128;
inline constexpr std::size_t kBankHeaderSize = 1032;        // version, bank id, name block, reserved bytes
inline constexpr std::size_t kProgramRecordHeadSize = 520;  // id (or version), name block, data size
inline constexpr int32_t kBankFormatVersion = 2;

using NameBlock = std::array<uint8_t, kNameBlockSize>;

// One program of a bank. The slot is in use while it holds data (an empty chunk included).
struct ProgramSlot {
    int32_t id = 0;                            // program id
    NameBlock name{};                          // program name
    std::optional<std::vector<uint8_t>> data;  // the program's preset chunk; none while the slot is empty

    bool used() const noexcept { return data.has_value(); }
    int32_t size() const noexcept { return data ? static_cast<int32_t>(data->size()) : 0; }
};

// The bank in memory: its header in file form and its 128 program slots. The engine owns one and changes it under
// engineLock; the bank file reader and writer work on it.
class ProgramBank {
public:
    ProgramBank();

    // Frees every slot and zeroes the header (bank id 0).
    void clear();

    int32_t formatVersion() const;
    void setFormatVersion(int32_t version);
    int32_t bankId() const;
    void setBankId(int32_t id);
    std::string name() const;
    void setName(std::string_view name);
    const std::array<uint8_t, kBankHeaderSize>& header() const noexcept { return headerBytes; }
    std::array<uint8_t, kBankHeaderSize>& header() noexcept { return headerBytes; }

    ProgramSlot& slot(int index) { return slots.at(static_cast<std::size_t>(index)); }
    const ProgramSlot& slot(int index) const { return slots.at(static_cast<std::size_t>(index)); }

    // Id 0 or more: the first used slot carrying it; a negative id: the first empty slot; -1 when there is none.
    int findProgramSlot(int id) const;
    // The name of the program of that id, none when no used slot carries it.
    std::optional<std::string> programName(int id) const;
    // The smallest id 0..127 that no used slot carries, or -1.
    int findNextProgramId() const;
    // The nearest id after (forward) or before id, up to 127 or down to 0, that a used slot carries; else id.
    int adjacentProgramId(int id, bool forward) const;
    // The used slots moved to the front in ascending id order (records of one id keep their order), the empty ones
    // after them: the list position of a program then follows its number.
    void orderById();

private:
    bool idInUse(int id) const;

    std::array<uint8_t, kBankHeaderSize> headerBytes{};  // the header as stored in the file
    std::array<ProgramSlot, kProgramSlotCount> slots;    // the programs
};

}  // namespace tmn
