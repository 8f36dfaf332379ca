/*
 * Implements the wx host UI calls. Each one first checks that it is on the GUI thread. It then
 * derives the parent window and the busy-cursor bridge from the module panel, and opens either the
 * plug-in list dialog modally or the editor window. An editor is found again by scanning the
 * top-level windows for the proxy whose effect matches.
 */
#include "gui/hosting/wx_vst_host_ui.h"

#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/toplevel.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/modal_guard.h"
#include "gui/hosting/vst_editor_proxy.h"
#include "gui/hosting/vst_plugins_dialog.h"
#include "modules/hosting/vst_host.h"

namespace tmn {
namespace {

ModulePanel* panelOf(GuiParent parent) { return static_cast<ModulePanel*>(parent); }

wxWindow* windowOf(GuiParent parent) { return parent ? dynamic_cast<wxWindow*>(panelOf(parent)) : nullptr; }

EngineGuiBridge* bridgeOf(GuiParent parent) {
    // Only a qwxModulePanel with an engine gives a bridge; any other parent, or none, gives null,
    // so scans run without the busy cursor.
    auto* panel = parent ? dynamic_cast<qwxModulePanel*>(panelOf(parent)) : nullptr;
    return panel && panel->engine() ? &panel->engine()->getGuiBridge() : nullptr;
}

// The open editor window of the effect, or null.
qwxVSTEditorProxy* editorOf(const AEffect* effect) {
    if (!effect) return nullptr;
    // A proxy whose editor was closed reports a null effect, so a window that is waiting for
    // deletion is never matched.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* editor = dynamic_cast<qwxVSTEditorProxy*>(window);
        if (editor && editor->effect() == effect) return editor;
    }
    return nullptr;
}

bool onGuiThread(const char* call) {
    if (wxIsMainThread()) return true;
    pbLog(LogLevel::Error, "%s was called off the GUI thread; nothing is shown", call);
    return false;
}

}  // namespace

std::string WxVstHostUi::runPluginList(GuiParent parent, const std::string& title, int width, int height) {
    if (!onGuiThread("The VST plug-in list")) return {};
    VSTpluginsgui dialog(windowOf(parent), wxGetTranslation(wxString::FromUTF8(title)), wxSize(width, height),
                         bridgeOf(parent));
    showOwnModal(dialog);
    return dialog.chosenPath();
}

bool WxVstHostUi::openEditor(GuiParent parent, qwxVSThost& host) {
    if (!onGuiThread("The VST editor") || !host.effectRecord()) return false;
    // A second open for the same effect raises the existing window instead of making another.
    if (qwxVSTEditorProxy* open = editorOf(host.effectRecord())) {
        open->Raise();
        return true;
    }
    // Not kept or deleted here: the proxy is a top-level window, and wx deletes it after it
    // closes.
    new qwxVSTEditorProxy(windowOf(parent), host);
    return true;
}

void WxVstHostUi::closeEditor(AEffect* effect) {
    if (!onGuiThread("Closing the VST editor")) return;
    if (qwxVSTEditorProxy* editor = editorOf(effect)) editor->closeWindow();
}

void installWxVstHostUi() {
    static WxVstHostUi ui;
    // A static local is initialised once, so repeated calls install the same object only once.
    static const bool installed = [] {
        installVstHostUi(&ui);
        return true;
    }();
    (void)installed;
}

}  // namespace tmn
