#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "engine/files/text_file.h"

namespace tmn {

// The plug-in host's two files in the installation folder: "vst_paths.ini" (up to 16 search folders in the section
// "Paths") and "vst_plugins.ini" (three lines per plug-in: "<n>_id", "<n>_name", "<n>_path", each ending in CR LF),
// with the folder scans that fill the list and the look-ups that use it. GUI thread.
class VstPluginList {
public:
    static constexpr int kMaxSearchPaths = 16;

    explicit VstPluginList(std::string installationFolder);

    // Reads the search paths from their file, key "0" on, up to the first missing or empty value.
    void readPaths();
    // Writes the 16 keys of the search paths (empty values past the last path), creating the file when needed.
    void writePaths();
    // Reads the plug-in list from its file, creating an empty file when there is none.
    void openPluginList();
    // Writes the plug-in list to its file; false when it could not be written.
    bool writePluginList();

    // Rebuilds the list from the search paths: every "*.so" below each path (hidden folders included, each folder's
    // entries in byte-wise order, depth first, every folder once). Quick takes the file names with id 0; deep
    // queries each library and keeps the plug-ins. The bridge, when given, shows the busy cursor during the scan.
    void scanPaths(bool quick, EngineGuiBridge* bridge = nullptr);
    // Queries the entry's library again: success stores its id and name, failure disables the entry (its name
    // marks it, its path and id are cleared). False for a disabled entry and a failed query.
    bool verifyEntry(int entry);
    // The path of the first entry with the id; empty for id 0 and when none has it.
    std::string findPathById(std::int32_t id) const;
    // The path the user chose with the entry: a quick-scan entry is verified first; both files are written. A
    // disabled or failed entry answers empty and shows a message.
    std::string choosePlugin(int entry);

    std::vector<std::string> searchPaths;  // the search folders, in order

    std::size_t lineCount() const { return plugins.getLineCount(); }
    // Entries: lines / 3.
    int entryCount() const { return static_cast<int>(plugins.getLineCount() / 3); }
    // The entry's value of the field ("id", "name" or "path"); empty when missing.
    std::string entryValue(int entry, const char* field) const;
    const std::string& pathsFile() const { return pathsFileName; }
    const std::string& pluginsFile() const { return plugins.getName(); }

private:
    void appendEntry(int entry, std::int32_t id, const std::string& name, const std::string& path);

    std::string pathsFileName;  // installation folder + "/vst_paths.ini"
    qwxTextFile plugins;        // the lines of "vst_plugins.ini"
};

// A stored id read as a signed decimal: leading blanks, a sign and digits; anything unreadable or outside the int32
// range counts as 0.
std::int32_t parseStoredPluginId(const std::string& text) noexcept;

// The name with every control character replaced by a blank, so that it stays on its line.
std::string nameForListLine(std::string name);

}  // namespace tmn
