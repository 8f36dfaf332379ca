#pragma once

#include <string>

#include "engine/bridge/gui_bridge.h"

class qwxVSThost;
struct AEffect;

namespace tmn {

// The windows of plug-in hosting: the plug-in list dialog and the hosted plug-in's editor. The GUI installs one
// process-wide; until then the null version chooses nothing and opens nothing. Every call: GUI thread. A parent is
// the ModulePanel* of the module's panel, or null.
class VstHostUi {
public:
    virtual ~VstHostUi() = default;
    // Runs the plug-in list dialog modally; the chosen library path, or empty.
    virtual std::string runPluginList(GuiParent parent, const std::string& title, int width, int height) = 0;
    // Opens the host's editor window in the parent; true when a window opened.
    virtual bool openEditor(GuiParent parent, qwxVSThost& host) = 0;
    // Closes the editor window of the effect (effEditClose for its own editor); nothing when it has none.
    virtual void closeEditor(AEffect* effect) = 0;
};

// The installed seam (the null one when none is). GUI thread.
VstHostUi& vstHostUi();

// Installs a seam (null restores the null one) and answers the one it replaces. The seam must outlive its
// installation. GUI thread.
VstHostUi* installVstHostUi(VstHostUi* ui);

// Installs a seam for the life of this object, then restores the previous one.
class ScopedVstHostUi {
public:
    explicit ScopedVstHostUi(VstHostUi& ui) : previous(installVstHostUi(&ui)) {}
    ~ScopedVstHostUi() { installVstHostUi(previous); }
    ScopedVstHostUi(const ScopedVstHostUi&) = delete;
    ScopedVstHostUi& operator=(const ScopedVstHostUi&) = delete;

private:
    VstHostUi* previous;  // the seam installed before
};

}  // namespace tmn
