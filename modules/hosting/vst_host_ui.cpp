/*
 * Holds the process-wide VstHostUi, a null implementation until one is installed; installing null
 * restores that null one, whose calls choose nothing and open nothing.
 */
#include "modules/hosting/vst_host_ui.h"

namespace tmn {
namespace {

class NullVstHostUi : public VstHostUi {
public:
    std::string runPluginList(GuiParent, const std::string&, int, int) override { return {}; }
    bool openEditor(GuiParent, qwxVSThost&) override { return false; }
    void closeEditor(AEffect*) override {}
};

NullVstHostUi nullUi;
VstHostUi* installed = &nullUi;  // GUI thread only

}  // namespace

VstHostUi& vstHostUi() { return *installed; }

VstHostUi* installVstHostUi(VstHostUi* ui) {
    VstHostUi* previous = installed;
    installed = ui ? ui : &nullUi;
    // The null one is answered as nullptr, so restoring that answer through installVstHostUi lands
    // back on the null one.
    return previous == &nullUi ? nullptr : previous;
}

}  // namespace tmn
