/*
 * Builds the table that the GUI library hands to the plug-in. Start and session making and
 * deleting run inside guarded, so an exception becomes a log line and a failure answer. The editor
 * calls forward to the session's editor and do nothing on a null session. Start refuses a caller
 * from another copy of the plug-in, and sessions are made only on the wx main thread.
 */
#include "plugin/wx/gui_library_table.h"

#include <wx/thread.h>

#include <exception>

#include "engine/log/trace_log.h"
#include "plugin/plugin_gui.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_session.h"
#include "plugin/wx/wx_startup.h"

namespace tmn {
namespace {

// Runs a call of the table; an exception is logged with the call's name and the fallback answered.
template <typename Answer, typename Call>
Answer guarded(const char* name, Answer fallback, Call&& call) noexcept {
    // Both catch arms fall through to the fallback, so the noexcept promise holds whatever the
    // call throws.
    try {
        return call();
    } catch (const std::exception& error) {
        pbLog(LogLevel::Error, "%s failed: %s", name, error.what());
    } catch (...) {
        pbLog(LogLevel::Error, "%s failed: unknown exception", name);
    }
    return fallback;
}

GuiSession& sessionOf(void* session) { return *static_cast<GuiSession*>(session); }

int32_t start(const char* pluginPath, const void* pluginIdentity) {
    return guarded("The editor's start", 0, [&]() -> int32_t {
        // The caller passes the address of its own createPluginEffect; any other address means
        // this library was loaded by a different copy of the plug-in.
        if (pluginIdentity != reinterpret_cast<const void*>(&createPluginEffect)) {
            pbLog(LogLevel::Error, "The editor's library belongs to another copy of the plug-in: no editor");
            return 0;
        }
        return startPluginGuiOnce(pluginPath ? pluginPath : "") ? 1 : 0;
    });
}

int32_t isGuiThread() { return wxIsMainThread() ? 1 : 0; }

void* createSession(const TmnGuiEffect* effect) {
    return guarded("The editor's session", static_cast<void*>(nullptr), [&]() -> void* {
        if (!effect) return nullptr;
        if (!wxIsMainThread()) {
            pbLog(LogLevel::Error, "The editor's session is asked for off the GUI thread: no editor");
            return nullptr;
        }
        // The caller owns the new session and gives it back through destroySession.
        return new GuiSession(*effect);
    });
}

void destroySession(void* session) {
    // The 0 only fits guarded's Answer type; deleting a null session does nothing.
    guarded("The editor's end", 0, [&] {
        delete static_cast<GuiSession*>(session);
        return 0;
    });
}

int32_t openEditor(void* session, void* window) { return session && sessionOf(session).editor().open(window) ? 1 : 0; }

void closeEditor(void* session) {
    if (session) sessionOf(session).editor().close();
}

void idleEditor(void* session) {
    if (session) sessionOf(session).editor().idle();
}

// Aggregate initialization is positional, so these entries must follow TmnGuiLibrary's field
// order.
constexpr TmnGuiLibrary kGuiLibraryTable = {
    TMN_GUI_INTERFACE_VERSION, start, isGuiThread, createSession, destroySession, openEditor, closeEditor, idleEditor};

}  // namespace

const TmnGuiLibrary& guiLibraryTable() { return kGuiLibraryTable; }

bool startLinkedPluginGui() {
    // The linked table is registered before start, so start uses it instead of loading the library
    // file.
    PluginGui::instance().useLinkedLibrary(guiLibraryTable());
    return PluginGui::instance().start() != nullptr;
}

wxVstEditor& sessionEditor(void* session) { return sessionOf(session).editor(); }

}  // namespace tmn
