#pragma once

#include "modules/hosting/vst_host_ui.h"

namespace tmn {

// The plug-in hosting windows of the wx GUI: the plug-in list dialog (VSTpluginsgui) and the editor window
// (qwxVSTEditorProxy). A parent is the ModulePanel* of the module's panel (or null); its window is the dialogs'
// parent and its engine's bridge shows the busy cursor during scans. Every call: GUI thread; from another thread
// nothing is shown, runPluginList answers empty and openEditor false, with a log line.
class WxVstHostUi : public VstHostUi {
public:
    std::string runPluginList(GuiParent parent, const std::string& title, int width, int height) override;
    bool openEditor(GuiParent parent, qwxVSThost& host) override;
    void closeEditor(AEffect* effect) override;
};

// Installs the process's WxVstHostUi, once. GUI thread.
void installWxVstHostUi();

}  // namespace tmn
