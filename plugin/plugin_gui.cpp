/*
 * Decides once per process whether the editor's GUI library runs here. The first start, under the
 * lock, either starts a linked table or checks for a display, GTK 2 in the process and the files
 * beside the plug-in, then loads the library and calls its start. The outcome goes into the
 * atomics running and tried, so library() and mayStartLater() read it without the lock. Every
 * registered effect then gets a GUI session or is told to withdraw its editor. editorMayOpen gives
 * the same answer early without loading anything, and settleOnEditorProcess ends the attempt with
 * editors running in processes of their own.
 */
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

// An unset DISPLAY and one set to the empty string both count as no display.
bool environmentNamesDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The file next to the plug-in's file as loaded, then next to the file a link leads to.
std::vector<std::string> candidatesBesidePlugin(const std::string& pluginPath, const char* fileName) {
    std::vector<std::string> candidates;
    const std::filesystem::path loaded(pluginPath);
    // The folder of the path as loaded comes first; when that path is a link to a file in another
    // folder, the canonical path adds that folder as a second candidate.
    candidates.push_back((loaded.parent_path() / fileName).string());
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(loaded, error);
    if (!error) {
        const std::string beside = (real.parent_path() / fileName).string();
        if (beside != candidates.front()) candidates.push_back(beside);
    }
    return candidates;
}

// Why no editor can open in this process, as far as is known before the library loads; empty when one may.
std::string refusalBeforeLoading(const std::string& pluginPath) {
    if (!environmentNamesDisplay()) return "No display: the plug-in runs without an editor";
    // In a process holding GTK 2 the library is never loaded, so only the editor process's file
    // decides, and a missing library file is no refusal here.
    if (processHoldsGtk2()) {
        if (findBesidePlugin(pluginPath, editorProcessFileName()).empty())
            return std::string("The host holds GTK 2 and the editor process ") + editorProcessFileName() +
                   " is not next to the plug-in " + pluginPath + ": the plug-in runs without an editor";
        return {};
    }
    if (findBesidePlugin(pluginPath, guiLibraryFileName()).empty())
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
    // A missing entry symbol and a null table from the entry are both logged as another version.
    const TmnGuiLibrary* table = entry ? entry(TMN_GUI_INTERFACE_VERSION) : nullptr;
    if (!table) pbLog(LogLevel::Error, "The editor's library %s belongs to another version", path.c_str());
    return table;
}

}  // namespace

const char* guiLibraryFileName() { return TMN_GUI_LIBRARY_FILE_NAME; }

const char* editorProcessFileName() { return TMN_EDITOR_PROCESS_FILE_NAME; }

std::string findBesidePlugin(const std::string& pluginPath, const char* fileName) {
    for (const std::string& path : candidatesBesidePlugin(pluginPath, fileName)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

std::string PluginGui::editorProcessFile() const {
    if (library() || !processHoldsGtk2() || !environmentNamesDisplay()) return {};
    return findBesidePlugin(programFilePath(), editorProcessFileName());
}

PluginGui& PluginGui::instance() {
    static PluginGui& gui = *new PluginGui;
    return gui;
}

const TmnGuiLibrary* PluginGui::start() {
    std::lock_guard guard(lock);
    // The mutex is recursive: a nested call on this thread during openAndStart passes the lock,
    // finds attempted set and library() still null, and answers null.
    if (attempted) return library();
    attempted = true;
    const TmnGuiLibrary* table = openAndStart();
    // running is stored before tried, both with release, so a thread that sees mayStartLater
    // answer false and then reads library() finds the table of a successful start.
    if (table) running.store(table, std::memory_order_release);
    tried.store(true, std::memory_order_release);
    if (!table) {
        // The effects registered so far withdraw their editor; effects made later learn the same
        // from editorMayOpen.
        for (qwxVSTWrapper* effect : effects) effect->withdrawEditor();
        return nullptr;
    }
    for (qwxVSTWrapper* effect : effects) effect->makeGuiSession();
    return table;
}

const TmnGuiLibrary* PluginGui::openAndStart() {
    const std::string pluginPath = programFilePath();
    const auto identity = reinterpret_cast<const void*>(&createPluginEffect);
    // A linked table skips the display, GTK 2 and file checks.
    if (linked) return linked->start(pluginPath.c_str(), identity) ? linked : nullptr;
    if (const std::string reason = refusalBeforeLoading(pluginPath); !reason.empty()) {
        logRefusal(reason);
        return nullptr;
    }
    // A GTK 2 process that passed the checks has the editor process's file beside it: editors open
    // there, and nothing is loaded here.
    if (processHoldsGtk2()) return nullptr;
    const TmnGuiLibrary* table = openGuiLibrary(findBesidePlugin(pluginPath, guiLibraryFileName()));
    return table && table->start(pluginPath.c_str(), identity) ? table : nullptr;
}

bool PluginGui::editorMayOpen() {
    std::lock_guard guard(lock);
    // After an attempt: true only while the library runs or editors were settled on editor
    // processes.
    if (attempted) return library() != nullptr || ownProcess;
    if (linked) return true;
    const std::string reason = refusalBeforeLoading(programFilePath());
    if (reason.empty()) return true;
    logRefusal(reason);
    return false;
}

void PluginGui::settleOnEditorProcess() {
    std::lock_guard guard(lock);
    // Once a start has begun this does nothing; otherwise every later start answers library(),
    // which stays null.
    if (attempted) return;
    attempted = true;
    ownProcess = true;
    logRefusal("The host holds GTK 2: the editor runs in a process of its own");
    tried.store(true, std::memory_order_release);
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
