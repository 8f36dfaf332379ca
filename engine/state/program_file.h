#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/state/program_bank.h"

namespace tmn {

inline constexpr int32_t kProgramFileVersion = 1;

enum class ProgramFileStatus {
    ok,
    shortHead,     // fewer than 520 bytes
    wrongVersion,  // a version other than 1
    corrupt,       // a data size negative or beyond the bytes left
};

// One exported program: its name block and preset chunk.
struct ProgramFile {
    NameBlock name{};           // program name, carried unchanged
    std::vector<uint8_t> data;  // the preset chunk
};

// Reads a program file's bytes; out is changed only on success. The size is checked against the bytes left before
// anything is allocated.
ProgramFileStatus readProgramFile(std::span<const uint8_t> bytes, ProgramFile& out);

// The program file's bytes: version 1, the name block, the data size and the data.
std::vector<uint8_t> writeProgramFile(const NameBlock& name, std::span<const uint8_t> data);

}  // namespace tmn
