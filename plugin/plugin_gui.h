#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "plugin/gui_library_interface.h"

class qwxVSTWrapper;

namespace tmn {

// The plug-in's GUI library in this process. Nothing of it is loaded while the host only scans, renders or plays:
// the first editor open opens and starts it, on that call's thread, which becomes the GUI thread. Without a display,
// in a process that holds GTK 2, or when the library cannot be used, nothing is opened; the reason is logged once and
// the answer kept.
class PluginGui {
public:
    // The one object of the process; never destroyed, since the library stays loaded.
    static PluginGui& instance();

    // The library's table, opening and starting the library at the first call; null when the GUI cannot run here.
    // Any thread; a nested call during the start answers null.
    const TmnGuiLibrary* start();
    // The table once the library runs, else null; starts nothing. Any thread.
    const TmnGuiLibrary* library() const noexcept { return running.load(std::memory_order_acquire); }
    // Whether no start was tried yet, so that the GUI may still come. Any thread.
    bool mayStartLater() const noexcept { return !tried.load(std::memory_order_acquire); }
    // Whether an editor may open in this process, as far as is known without loading the library: not after a failed
    // start, in a process that holds GTK 2, without a display, or without the library next to the plug-in. Each
    // reason is logged once per process. Any thread (an effect's construction).
    bool editorMayOpen();
    // The editor process's file when this process holds GTK 2, a display is named and the file is next to the
    // plug-in: the editor then runs in a process of its own. Empty otherwise. Host's GUI thread.
    std::string editorProcessFile() const;
    // The first editor of the process opened in an editor process: the GUI library is never started here, and what
    // waits for it goes to the headless presenter. Host's GUI thread.
    void settleOnEditorProcess();

    // The live effects, which get their GUI sessions when the library starts. Any thread; an effect leaves before its
    // engine dies.
    void addEffect(qwxVSTWrapper& effect);
    void removeEffect(qwxVSTWrapper& effect);

    // A table linked into this process, used instead of the library file (the in-process editor tests). Before the
    // first start.
    void useLinkedLibrary(const TmnGuiLibrary& table);

private:
    PluginGui() = default;
    const TmnGuiLibrary* openAndStart();
    // Logs the reason against an editor unless it was logged before. With the lock held.
    void logRefusal(const std::string& reason);

    std::recursive_mutex lock;                           // guards the members below but running
    bool attempted = false;                              // the first start has begun
    bool ownProcess = false;                             // editors run in editor processes instead
    const TmnGuiLibrary* linked = nullptr;               // the linked table, if any
    std::vector<qwxVSTWrapper*> effects;                 // live effects, in order of creation
    std::set<std::string> loggedRefusals;                // the reasons against an editor logged so far
    std::atomic<bool> tried{false};                      // attempted, for readers without the lock
    std::atomic<const TmnGuiLibrary*> running{nullptr};  // the started library's table
};

// The GUI library's file name, looked for next to the plug-in's file.
const char* guiLibraryFileName();
// The editor process's file name, looked for there too.
const char* editorProcessFileName();
// The first of the files of that name next to the plug-in's file as loaded, then next to the file a link leads to,
// that exists; empty when there is none.
std::string findBesidePlugin(const std::string& pluginPath, const char* fileName);

}  // namespace tmn
