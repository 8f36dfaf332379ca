/*
 * Builds a scratch folder where a copy of the plug-in sits beside its symlinked GUI library, with
 * the link proxy linked under the editor executable's name. It also composes an environment whose
 * TMN_PROXY_EDITOR names the real editor process.
 */
#include "tests/plugin/editor/link_proxy_run.h"

#include <filesystem>

#include "tests/plugin/editor/editor_host.h"

namespace tmn::test {

std::string pluginBehindTheProxy() {
    namespace fs = std::filesystem;
    const fs::path folder = probeFile("proxied");
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(TMN_PLUGIN_FILE, folder / "TormalinII.so");
    fs::create_symlink(fs::canonical(TMN_GUI_LIBRARY_FILE), folder / fs::path(TMN_GUI_LIBRARY_FILE).filename());
    fs::create_symlink(TMN_LINK_PROXY_FILE, folder / "TormalinII_editor");
    return (folder / "TormalinII.so").string();
}

std::string proxyEnvironment(const std::string& settings) {
    return kGtk2HostEnvironment + " TMN_PROXY_EDITOR=" + TMN_EDITOR_PROCESS_FILE + " " + settings;
}

}  // namespace tmn::test
