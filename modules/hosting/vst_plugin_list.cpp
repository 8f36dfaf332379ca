/*
 * Keeps the plug-in host's search-folder file and plug-in list file, and fills the list by walking
 * the search folders for shared libraries. readPaths loads searchPaths. scanPaths clears the list
 * and appends three lines per library that passes the query, numbering entries from 0 with no
 * gaps. verifyEntry and choosePlugin re-query one entry and rewrite its lines. choosePlugin then
 * writes both files back. Entries are addressed by their index n through the keys "n_id", "n_name"
 * and "n_path" in the qwxTextFile held in plugins.
 */
#include "modules/hosting/vst_plugin_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <utility>

#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "modules/hosting/vst_host.h"

namespace tmn {
namespace {

constexpr const char* kPathsSection = "Paths";

// Whether the text holds a byte below 0x20 or DEL, which a line of the list cannot carry.
bool hasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Entry 3 with field "path" gives the key "3_path".
std::string entryKey(int entry, const char* field) { return std::to_string(entry) + "_" + field; }

// A folder, as the walk identifies it.
using FolderIdentity = std::pair<dev_t, ino_t>;

// Appends every "*.so" below the folder: its entries in byte-wise order, depth first, links followed, every folder
// entered once.
void collectLibraries(const std::string& folder, std::set<FolderIdentity>& entered, std::vector<std::string>& files) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as that folder; anything that is not a
    // folder, or cannot be stat'ed, adds nothing.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    // Device plus inode identify the folder itself, so a link loop or a second path to the same
    // folder is entered only once. The set is shared across all search paths in one scan.
    if (!entered.insert({info.st_dev, info.st_ino}).second) return;
    std::vector<std::string> names;
    std::error_code error;
    // A listing error ends the listing early; the names read so far are still walked.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    // std::string ordering compares bytes, so "B.so" comes before "a.so" and the entry numbers
    // follow this order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Avoids a double slash when the search path was stored with a trailing '/'.
        const std::string path = folder + (folder.ends_with('/') ? "" : "/") + name;
        struct stat entryInfo {};
        // Broken links and entries that vanished since the listing are skipped.
        if (::stat(path.c_str(), &entryInfo) != 0) continue;
        if (S_ISDIR(entryInfo.st_mode)) {
            collectLibraries(path, entered, files);
        } else if (S_ISREG(entryInfo.st_mode) && name.size() > 3 && name.ends_with(".so")) {
            files.push_back(path);
        }
    }
}

// Opens the file, creating it when it cannot be opened; logs both failures.
bool openOrCreate(qwxTextFile& file) {
    // An empty name means the list was built without an installation folder, so nothing is opened
    // or created.
    if (file.getName().empty()) return false;
    if (file.open()) return true;
    pbLog(LogLevel::Warning, "Could not open %s. Will try to create", file.getName().c_str());
    if (file.create()) return true;
    pbLog(LogLevel::Error, "Could create %s", file.getName().c_str());
    return false;
}

}  // namespace

std::int32_t parseStoredPluginId(const std::string& text) noexcept {
    // Leading whitespace is skipped; text that is all blanks or empty reads as 0.
    std::size_t i = text.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    std::int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
        // The bound 2^31 lets "-2147483648" through, while "+2147483648" is rejected afterwards.
        // It also stops the accumulation long before int64 could overflow on a long digit run.
        if (value > (std::int64_t{1} << 31)) return 0;
    }
    // A sign with no digits, such as "-", reads as 0. Trailing non-digits after the digits are
    // ignored, so "42abc" reads as 42.
    if (!digits) return 0;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<std::int32_t>(value);
}

std::string nameForListLine(std::string name) {
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    return name;
}

// Without an installation folder there are no files: the lists stay empty and nothing is written.
VstPluginList::VstPluginList(std::string installationFolder)
    : pathsFileName(installationFolder.empty() ? "" : installationFolder + "/vst_paths.ini"),
      plugins(installationFolder.empty() ? "" : installationFolder + "/vst_plugins.ini") {}

void VstPluginList::readPaths() {
    searchPaths.clear();
    qwxTextFile file(pathsFileName);
    // A missing or unreadable file leaves searchPaths empty.
    if (pathsFileName.empty() || !file.open()) return;
    for (int key = 0; key < kMaxSearchPaths; ++key) {
        std::string value;
        // Reading stops at the first gap: with keys "0", "1" and "3" present, only two paths are
        // read.
        if (!file.readSection(kPathsSection, std::to_string(key), value, true) || value.empty()) break;
        searchPaths.push_back(value);
    }
}

void VstPluginList::writePaths() {
    qwxTextFile file(pathsFileName);
    if (!openOrCreate(file)) return;
    for (int key = 0; key < kMaxSearchPaths; ++key) {
        const std::size_t index = static_cast<std::size_t>(key);
        // All 16 keys are written, so paths removed since the last write are blanked rather than
        // left behind in the file.
        file.setSectionValue(kPathsSection, std::to_string(key), index < searchPaths.size() ? searchPaths[index] : "",
                             false);
    }
}

void VstPluginList::openPluginList() { openOrCreate(plugins); }

bool VstPluginList::writePluginList() {
    // Lines are written with CR LF endings.
    return !plugins.getName().empty() && plugins.write(qwxTextFile::LineType::Dos);
}

std::string VstPluginList::entryValue(int entry, const char* field) const {
    return plugins.getValue(entryKey(entry, field), "");
}

void VstPluginList::appendEntry(int entry, std::int32_t id, const std::string& name, const std::string& path) {
    plugins.addLine(entryKey(entry, "id") + " = " + std::to_string(id), qwxTextFile::LineType::Dos);
    plugins.addLine(entryKey(entry, "name") + " = " + nameForListLine(name), qwxTextFile::LineType::Dos);
    plugins.addLine(entryKey(entry, "path") + " = " + path, qwxTextFile::LineType::Dos);
}

void VstPluginList::scanPaths(bool quick, EngineGuiBridge* bridge) {
    TRACE_SCOPE("Scanning paths for VST plug-ins");
    const ScopedBusyCursor busy(bridge);
    // Each scan replaces the list entirely, so entry numbers restart at 0.
    plugins.clear();
    int entry = 0;
    std::set<FolderIdentity> entered;
    for (const std::string& folder : searchPaths) {
        std::vector<std::string> files;
        collectLibraries(folder, entered, files);
        for (const std::string& path : files) {
            TRACE_SCOPE("Quering one plug-in");
            pbLog(LogLevel::Status, "Quering plug-in with file name %s. Quick = %s", path.c_str(),
                  quick ? "Yes" : "No");
            // A control character would split or corrupt its "n_path" line, so such a file gets no
            // entry.
            if (hasControlCharacter(path)) {
                pbLog(LogLevel::Warning, "Skipped %s: a control character in the path cannot be stored", path.c_str());
                continue;
            }
            std::string name;
            std::int32_t id = 0;
            if (!qwxVSThost::queryFile(name, path, id, quick)) continue;
            pbLog(LogLevel::Status, "Found plug-in %s", name.c_str());
            // The entry number advances only for a library that passes the query, so entries stay
            // contiguous.
            appendEntry(entry++, id, name, path);
        }
    }
}

bool VstPluginList::verifyEntry(int entry) {
    const std::string path = entryValue(entry, "path");
    std::string name = entryValue(entry, "name");
    // An empty path is how a disabled entry is stored, so such an entry is not queried again.
    if (path.empty()) {
        pbLog(LogLevel::Warning, "Plugin with list index %d has already been disabled. Will not attempt it...", entry);
        return false;
    }
    std::string queriedName;
    std::int32_t id = 0;
    const bool found = qwxVSThost::queryFile(queriedName, path, id, false);
    std::string storedPath = path;
    if (found) {
        name = queriedName;
    } else {
        // A failure keeps the old name inside the marker text, so the list still shows which
        // plug-in was disabled.
        name = "\"" + name + "\" has been disabled.";
        storedPath.clear();
        id = 0;
    }
    // All three lines are rewritten in either case, and the name is passed through
    // nameForListLine, so the entry keeps its three-line shape.
    plugins.setValue(entryKey(entry, "id"), std::to_string(id));
    plugins.setValue(entryKey(entry, "name"), nameForListLine(name));
    plugins.setValue(entryKey(entry, "path"), storedPath);
    return found;
}

std::string VstPluginList::findPathById(std::int32_t id) const {
    // 0 is both the stored id of a quick-scan or disabled entry and the answer for unreadable id
    // text, so it never matches.
    if (id == 0) return {};
    for (int entry = 0; entry < entryCount(); ++entry) {
        // Ids are parsed rather than compared as text, so a stored "+7" or " 7" still matches 7.
        if (parseStoredPluginId(entryValue(entry, "id")) == id) return entryValue(entry, "path");
    }
    return {};
}

std::string VstPluginList::choosePlugin(int entry) {
    std::string path = entryValue(entry, "path");
    // Only an entry stored with the literal id "0" is re-queried. If the query fails, verifyEntry
    // has already disabled the entry, and the caller gets an empty path.
    if (entryValue(entry, "id") == "0" && !verifyEntry(entry)) path.clear();
    // Both files are written even when the choice failed, so a disabled entry is saved too.
    writePaths();
    writePluginList();
    if (path.empty()) {
        qwxMessageText(msg::kOk, "The file you just selected was either disabled or not a valid VST plug-in.");
    }
    return path;
}

}  // namespace tmn
