/*
 * Routes the host's editor calls either to a separate editor process, when PluginGui names its
 * executable, or to the GUI library's session built in the host's window. getRect prefers the
 * process's measured size to the engine's, and after an in-process open the host is asked to
 * resize if the toolkit's size differs from the one answered before.
 */
#include "plugin/plugin_editor.h"

#include <algorithm>

#include "engine/generic_native.h"
#include "plugin/editor_process_client.h"
#include "plugin/plugin_gui.h"
#include "plugin/vst_wrapper.h"

namespace {

int16_t toPixels(int value) { return static_cast<int16_t>(std::clamp(value, 0, 32767)); }

}  // namespace

PluginEditor::PluginEditor(qwxVSTWrapper& effect) : AEffEditor(&effect), wrapper(effect) {}

bool PluginEditor::getRect(ERect** rect) {
    int width = 0;
    int height = 0;
    wrapper.getEngine()->OnGetEditorSize(width, height);
    // The process reports 0 until it has measured, so the engine's size stands till then.
    if (const tmn::EditorProcessClient* remote = wrapper.editorProcessIfMade(); remote && remote->width() > 0) {
        width = remote->width();
        height = remote->height();
    }
    rectangle.bottom = toPixels(height);
    rectangle.right = toPixels(width);
    *rect = &rectangle;
    answered = true;
    return true;
}

bool PluginEditor::open(void* window) {
    tmn::PluginGui& gui = tmn::PluginGui::instance();
    // A non-empty executable path takes the separate-process route and returns its result without
    // starting the GUI library.
    if (const std::string executable = gui.editorProcessFile(); !executable.empty()) {
        gui.settleOnEditorProcess();
        return wrapper.editorProcess().open(window, executable);
    }
    const TmnGuiLibrary* library = tmn::PluginGui::instance().start();
    if (!library) return false;
    wrapper.askHostIdentity();
    {
        // The entries stay held while the session is made and the editor opened; the hold ends
        // before the host is asked to resize.
        const auto hold = wrapper.holdEntries();
        const bool shown = wrapper.makeGuiSession() && library->openEditor(wrapper.guiSession(), window);
        wrapper.noteEditorShown(shown);
        if (!shown) return false;
    }
    askHostToFitWindow();
    return true;
}

// The size answered before the toolkit ran used the headless scroll bar's width; the toolkit measures its own.
void PluginEditor::askHostToFitWindow() {
    const int16_t answeredWidth = rectangle.right;
    const int16_t answeredHeight = rectangle.bottom;
    ERect* now = nullptr;
    getRect(&now);
    // Resizes only when the fresh size differs from the one answered before; e.g. 600x400 answered
    // and 616x400 now sends 616x400.
    if (!answered || (now->right == answeredWidth && now->bottom == answeredHeight)) return;
    wrapper.callHost(audioMasterSizeWindow, now->right, now->bottom);
}

void PluginEditor::close() {
    if (tmn::EditorProcessClient* remote = wrapper.editorProcessIfMade()) remote->close();
    if (void* session = wrapper.guiSession()) {
        const auto hold = wrapper.holdEntries();
        tmn::PluginGui::instance().library()->closeEditor(session);
        wrapper.noteEditorShown(false);
    }
}

void PluginEditor::idle() {
    if (tmn::EditorProcessClient* remote = wrapper.editorProcessIfMade()) {
        // Only on the separate-process route is the engine's queued GUI work served here, before
        // the link is read.
        wrapper.serviceAtEditorIdle();
        remote->idle();
    }
    if (void* session = wrapper.guiSession()) tmn::PluginGui::instance().library()->idleEditor(session);
}
