/*
 * Locates, creates, reads and writes module preset files. A read opens the file and compares its
 * length with the expected block size before allocating. It then reads the file in a loop and
 * probes for one more byte to catch a file that grew meanwhile. Writes go through
 * replaceFileAtomically.
 */
#include "gui/models/module_preset_file.h"

#include <filesystem>
#include <system_error>

#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/setup/process_folders.h"

namespace tmn {

std::string modulePresetFolder() { return dataFolder() + "/moduleparams"; }

bool makeModulePresetFolder(const std::string& folder) {
    std::error_code error;
    // Errors from creation are ignored. The is_directory check afterwards decides the answer, so a
    // folder that already exists also gives true.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

ModulePresetRead readModulePresetFile(const std::string& path, std::size_t expectedLength) {
    ModulePresetRead result;
    qwxFile file(path, qwxFile::openRead);
    if (!file.isOpened()) return result;
    result.fileLength = file.length();
    result.outcome = ModulePresetRead::Outcome::wrongLength;
    // A negative length, or any size other than the expected one, returns here as wrongLength with
    // fileLength set and nothing allocated.
    if (result.fileLength < 0 || static_cast<std::uint64_t>(result.fileLength) != expectedLength) return result;

    result.block.resize(expectedLength);
    std::size_t got = 0;
    while (got < expectedLength) {
        const ssize_t chunk = file.read(result.block.data() + got, expectedLength - got);
        // read may return fewer bytes than asked, so the loop keeps going. An answer of 0 or less
        // ends the loop as a short read.
        if (chunk <= 0) break;
        got += static_cast<std::size_t>(chunk);
    }
    std::uint8_t beyond = 0;
    const bool grew = got == expectedLength && file.read(&beyond, 1) > 0;
    if (got != expectedLength || grew) {
        // fileLength reports what was seen. For example, with 40 bytes expected, a read that got
        // 32 gives 32, and all 40 plus one further byte gives 41.
        result.fileLength = static_cast<std::int64_t>(got) + (grew ? 1 : 0);
        result.block.clear();
        return result;
    }
    result.outcome = ModulePresetRead::Outcome::read;
    return result;
}

bool writeModulePresetFile(const std::string& path, std::span<const std::uint8_t> block) {
    return replaceFileAtomically(path, block);
}

}  // namespace tmn
