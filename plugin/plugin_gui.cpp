#include "plugin/plugin_gui.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log/trace_log.h"
#include "platform/program_file.h"
#include "platform/shared_library.h"
#include "plugin/gtk2_probe.h"
#include "plugin/vst_wrapper.h"

namespace tmn {
namespace {

bool environmentNamesDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The library next to the plug-in's file as loaded, then next to the file a link leads to.
std::vector<std::string> guiLibraryCandidates(const std::string& pluginPath) {
    std::vector<std::string> candidates;
    const std::filesystem::path loaded(pluginPath);
    candidates.push_back((loaded.parent_path() / guiLibraryFileName()).string());
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(loaded, error);
    if (!error) {
        const std::string beside = (real.parent_path() / guiLibraryFileName()).string();
        if (beside != candidates.front()) candidates.push_back(beside);
    }
    return candidates;
}

// The first candidate that exists, empty when there is none.
std::string findGuiLibrary(const std::string& pluginPath) {
    for (const std::string& path : guiLibraryCandidates(pluginPath)) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) return path;
    }
    return {};
}

// Why no editor can open in this process, as far as is known before the library loads; empty when one may.
std::string refusalBeforeLoading(const std::string& pluginPath) {
    if (processHoldsGtk2()) return "The host holds GTK 2: the plug-in runs without an editor";
    if (!environmentNamesDisplay()) return "No display: the plug-in runs without an editor";
    if (findGuiLibrary(pluginPath).empty())
        return std::string("The editor's library ") + guiLibraryFileName() + " is not next to the plug-in " +
               pluginPath + ": the plug-in runs without an editor";
    return {};
}

// Opens the library and answers its table; null, with one log line, when it cannot be used.
const TmnGuiLibrary* openGuiLibrary(const std::string& path) {
    // Never closed: the toolkit and its windows live until the process ends.
    auto* library = new SharedLibrary;
    if (!library->open(path)) {
        pbLog(LogLevel::Error, "The editor's library %s cannot be loaded: %s", path.c_str(),
              library->errorText().c_str());
        return nullptr;
    }
    const auto entry = reinterpret_cast<TmnGuiLibraryEntry>(library->symbol(TMN_GUI_LIBRARY_ENTRY));
    const TmnGuiLibrary* table = entry ? entry(TMN_GUI_INTERFACE_VERSION) : nullptr;
    if (!table) pbLog(LogLevel::Error, "The editor's library %s belongs to another version", path.c_str());
    return table;
}

}  // namespace

const char* guiLibraryFileName() { return TMN_GUI_LIBRARY_FILE_NAME; }

PluginGui& PluginGui::instance() {
    static PluginGui& gui = *new PluginGui;
    return gui;
}

const TmnGuiLibrary* PluginGui::start() {
    std::lock_guard guard(lock);
    if (attempted) return library();
    attempted = true;
    const TmnGuiLibrary* table = openAndStart();
    if (table) running.store(table, std::memory_order_release);
    tried.store(true, std::memory_order_release);
    if (!table) {
        for (qwxVSTWrapper* effect : effects) effect->withdrawEditor();
        return nullptr;
    }
    for (qwxVSTWrapper* effect : effects) effect->makeGuiSession();
    return table;
}

const TmnGuiLibrary* PluginGui::openAndStart() {
    const std::string pluginPath = programFilePath();
    const auto identity = reinterpret_cast<const void*>(&createPluginEffect);
    if (linked) return linked->start(pluginPath.c_str(), identity) ? linked : nullptr;
    if (const std::string reason = refusalBeforeLoading(pluginPath); !reason.empty()) {
        logRefusal(reason);
        return nullptr;
    }
    const TmnGuiLibrary* table = openGuiLibrary(findGuiLibrary(pluginPath));
    return table && table->start(pluginPath.c_str(), identity) ? table : nullptr;
}

bool PluginGui::editorMayOpen() {
    std::lock_guard guard(lock);
    if (attempted) return library() != nullptr;
    if (linked) return true;
    const std::string reason = refusalBeforeLoading(programFilePath());
    if (reason.empty()) return true;
    logRefusal(reason);
    return false;
}

void PluginGui::logRefusal(const std::string& reason) {
    if (loggedRefusals.insert(reason).second) pbLog(LogLevel::Warning, "%s", reason.c_str());
}

void PluginGui::addEffect(qwxVSTWrapper& effect) {
    std::lock_guard guard(lock);
    effects.push_back(&effect);
}

void PluginGui::removeEffect(qwxVSTWrapper& effect) {
    std::lock_guard guard(lock);
    effects.erase(std::remove(effects.begin(), effects.end(), &effect), effects.end());
}

void PluginGui::useLinkedLibrary(const TmnGuiLibrary& table) {
    std::lock_guard guard(lock);
    linked = &table;
}

}  // namespace tmn
