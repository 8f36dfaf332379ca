/*
 * Maps factory impulse files to list rows and back. Paths under the impulses folder become rows in
 * which folder separators show as " | " and the .ewav extension is dropped, and rows turn back
 * into stored names. Folders are walked recursively for .ewav files, and each folder is visited
 * once by its device and inode. impulsePathFits checks whether a path survives a round trip
 * through the preset's fixed-size name block.
 */
#include "gui/panels/tables/impulse_rows.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>

#include "engine/state/name_block.h"
#include "modules/cabinets/convolver.h"

namespace tmn::panels {
namespace {

constexpr const char* kFactoryExtension = ".ewav";
constexpr const char* kRowSeparator = " | ";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search string would match at every position without advancing.
    if (from.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains the search string
    // is not matched again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void replaceSeparators(std::string& text, const std::string& with) {
    replaceAll(text, "/", with);
    replaceAll(text, "\\", with);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

using FolderKey = std::pair<std::uint64_t, std::uint64_t>;  // device and inode

void walkFolder(const std::filesystem::path& folder, std::set<FolderKey>& visited, std::vector<std::string>& files) {
    struct stat status {};
    // stat follows links, so a linked folder and its target get the same key.
    if (::stat(folder.c_str(), &status) != 0) return;
    if (!visited.insert({status.st_dev, status.st_ino}).second) return;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    // An iteration error ends the walk of this folder, and files already found are kept.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) return;
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code kindError;
        // Symlinks to directories are skipped; the visited set also guards against reaching a
        // folder twice.
        if (entry.is_symlink(kindError) && entry.is_directory(kindError)) continue;
        if (entry.is_directory(kindError))
            walkFolder(entry.path(), visited, files);
        else if (entry.is_regular_file(kindError) && endsWith(entry.path().filename().string(), kFactoryExtension))
            files.push_back(entry.path().string());
    }
}

}  // namespace

std::string impulseFolderOf(const std::string& installationFolder) {
    std::string folder = installationFolder + "/impulses";
    // The result ends in a separator, which impulseRowOf needs when it strips the folder as a
    // prefix.
    if (!endsWith(folder, "/") && !endsWith(folder, "\\")) folder += "/";
    return folder;
}

std::string impulseRowOf(const std::string& folder, const std::string& path) {
    std::string prefix = folder;
    // The prefix and the path both map "/" and "\\" to "?" first. For example, folder
    // "C:\\x/impulses/" with path "C:/x/impulses/Amp/A.ewav" gives "Amp | A".
    replaceSeparators(prefix, "?");
    std::string row = path;
    replaceSeparators(row, "?");
    replaceAll(row, prefix, "");
    replaceAll(row, "?", kRowSeparator);
    replaceAll(row, kFactoryExtension, "");
    return row;
}

std::string storedNameOfImpulseRow(const std::string& row) {
    std::string name = row;
    // For example, "Amp | A" becomes "Amp/A.ewav".
    replaceAll(name, kRowSeparator, "/");
    return name + kFactoryExtension;
}

std::string impulseRowOfStoredName(const std::string& stored) {
    std::string row = stored;
    replaceSeparators(row, kRowSeparator);
    // Stored names may end in .wav or .ewav, and both are dropped, so "Amp\\A.wav" gives "Amp |
    // A".
    replaceAll(row, ".wav", "");
    replaceAll(row, kFactoryExtension, "");
    return row;
}

bool impulsePathFits(const std::string& path) {
    std::uint8_t block[sizeof(ConvolverPresetData::impulseName)];
    // Writes the path into a buffer the size of the preset's impulse name and reads it back; any
    // difference means the path does not fit unchanged.
    stringToUtf32Block(sizeof(block), path, block);
    return utf32BlockToString(block, sizeof(block)) == path;
}

std::vector<std::string> collectImpulseFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::set<FolderKey> visited;
    walkFolder(folder, visited, files);
    return files;
}

}  // namespace tmn::panels
