#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tmn {

// Module preset files: one module preset block (enabled word, mono word, the module's preset data), nothing else, in
// the folder data folder + "/moduleparams", with the module's registry name as the extension. Display-free and
// without the engine lock: the panel reads the whole file first and takes the lock only to apply it. GUI thread.

// The folder of the module preset files.
std::string modulePresetFolder();
// Creates the folder when it is missing; false when it cannot be made (something else has its name).
bool makeModulePresetFolder(const std::string& folder);

struct ModulePresetRead {
    enum class Outcome { read, couldNotOpen, wrongLength };
    Outcome outcome = Outcome::couldNotOpen;
    std::vector<std::uint8_t> block;  // the whole file when read
    std::int64_t fileLength = 0;      // the length found (wrongLength), the bytes there were for a short read
};

// Reads a preset file of exactly expectedLength bytes: a regular file only (a FIFO, a folder or a missing file cannot
// be opened), its length compared before anything is allocated, a short read or a file that grew counted as a wrong
// length.
ModulePresetRead readModulePresetFile(const std::string& path, std::size_t expectedLength);

// Writes the block by atomic replacement; false on any failure, and then a previous file stays byte-identical.
bool writeModulePresetFile(const std::string& path, std::span<const std::uint8_t> block);

}  // namespace tmn
