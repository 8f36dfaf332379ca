#pragma once

#include <string>
#include <vector>

// The impulse panel's rows and stored names: the factory impulses as drop-down rows ("Cab | name"), a row as the
// name the module stores ("Cab/name.ewav"), a stored name as the row that shows it, and the rule that a user's path
// fits the module's name field. Display-free; any thread.
namespace tmn::panels {

// The factory impulse folder of an installation, ending in "/" (or "\\" when it ended in one).
std::string impulseFolderOf(const std::string& installationFolder);
// The row of a factory impulse file: its path's separators become "?", every occurrence of the folder so marked is
// removed, every "?" becomes " | " and every ".ewav" goes.
std::string impulseRowOf(const std::string& folder, const std::string& path);
// The name stored for a chosen row: every " | " becomes "/", then ".ewav" is appended.
std::string storedNameOfImpulseRow(const std::string& row);
// The row a stored name shows: every "/" and "\\" becomes " | ", every ".wav" and ".ewav" goes.
std::string impulseRowOfStoredName(const std::string& stored);
// Whether the module's name field keeps the path whole (at most 255 characters, as UTF-32).
bool impulsePathFits(const std::string& path);

// Every "*.ewav" file under the folder and its subfolders, hidden ones included, in the walk's order. Links to
// folders are not followed and a folder reached twice is walked once; unreadable entries are skipped.
std::vector<std::string> collectImpulseFiles(const std::string& folder);

}  // namespace tmn::panels
