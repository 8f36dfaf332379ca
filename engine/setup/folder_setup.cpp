/*
 * Fills the process-wide program, installation and data folders from the running file's path and
 * the installation lookup; each step stores its result and returns a copy.
 */
#include "engine/setup/folder_setup.h"

#include "engine/bridge/message.h"
#include "engine/setup/installation_folder.h"
#include "engine/setup/process_folders.h"
#include "platform/program_file.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void stripLastPathComponent(std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    // Example: "/a/b/prog" becomes "/a/b"; "prog" becomes empty.
    path.resize(last == std::string::npos ? 0 : last);
}

std::string setProgramFolder() {
    std::string folder = tmn::programFilePath();
    stripLastPathComponent(folder);
    tmn::storeProgramFolder(folder);
    return folder;
}

std::string readInstallationFolder(const std::string& product) {
    const tmn::InstallationFolderLookup lookup = tmn::lookUpInstallationFolder();
    // Stored even when not found, so later steps see the same text the message box names.
    tmn::storeInstallationFolder(lookup.folder);
    if (!lookup.found)
        qwxMessage(tmn::msg::kOk | tmn::msg::kIconHand,
                   "Could not find directory \"%s\"\n%s may not be installed properly.", lookup.folder.c_str(),
                   product.c_str());
    return lookup.folder;
}

std::string setDataFolder(const std::string& sub) {
    std::string folder = installationFolder();
    if (folder.empty()) return {};
    if (!sub.empty()) {
        if (!isSeparator(sub.front())) folder += '/';
        folder += sub;
    }
    // Only one trailing separator goes: installation "/opt/x" with sub "/data/" gives
    // "/opt/x/data".
    if (!folder.empty() && isSeparator(folder.back())) folder.pop_back();
    tmn::storeDataFolder(folder);
    return folder;
}
