// The shared object's two exported names for the one VST 2 entry.

#include "platform/vst2_interface.h"
#include "plugin/vst_wrapper.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host);
extern "C" __attribute__((visibility("default"))) AEffect* pluginMainAlias(audioMasterCallback host) __asm__("main");

namespace {

// Both exported names call this hidden function directly, so neither can reach another library's entry of the same
// name that the process loaded first. No toolkit starts here: the GUI library opens at the first editor open.
AEffect* createEffect(audioMasterCallback host) {
    if (!host) return nullptr;
    return tmn::createPluginEffect(host);
}

}  // namespace

AEffect* VSTPluginMain(audioMasterCallback host) { return createEffect(host); }

AEffect* pluginMainAlias(audioMasterCallback host) { return createEffect(host); }
