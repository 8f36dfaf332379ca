#pragma once

#include <cstdint>
#include <vector>

#include "plugin/editor_link_frames.h"

namespace tmn::editor_calls {

// The editor process reaches its own effect's engine through effVendorSpecific with this index; the value names the
// call and ptr carries its record. Other hosts never send this index; the effect answers 0 to an unknown call.
inline constexpr std::int32_t kIndex = 0x546d6e45;

enum Call : std::intptr_t {
    watchEdits = 1,     // from now on, parameter edits in this process are kept for takeEdits (ptr unused)
    takeEdits = 2,      // ptr: EditList; the kept edits are moved into it, as many as fit
    programState = 3,   // ptr: editor_link::ProgramChoice, filled with the engine's bank and program
    chooseProgram = 4,  // ptr: editor_link::ProgramChoice taken as numbers (the bank loaded when it differs)
    setState = 5,       // ptr: StateBytes, a chunk set as the state of the current program (which stays chosen)
    bankState = 6,      // ptr: BankState, filled with the current bank's id, revision and (when asked) file bytes
    adoptBank = 7,      // ptr: BankBytes, a bank file's bytes made the current bank (in memory)
};

struct StateBytes {
    const void* data;
    std::int32_t size;
};

struct BankState {
    std::int32_t bank;                // written: the current bank's id
    std::uint32_t revision;           // written: changes whenever the bank in memory changes
    std::vector<std::uint8_t>* file;  // null, or written: the bank's file bytes (the effect is of the same build)
    editor_link::BankBasis* basis;    // null, or written with the file: what the bank holds of its file
};

struct BankBytes {
    const void* data;
    std::int32_t size;
    const editor_link::BankBasis* basis;  // null: the bank stands for no known file
};

struct EditList {
    editor_link::ParameterEdit* items;  // room for capacity edits
    std::int32_t capacity;
    std::int32_t count;  // written: the edits moved
};

}  // namespace tmn::editor_calls
