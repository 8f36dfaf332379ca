#pragma once

#include "platform/shared_library.h"
#include "platform/vst2_interface.h"

namespace tmn {

// The VST 2 entry of an open library: VSTPluginMain, else main. A symbol that dlsym finds in another object (a
// library's own main is often missing, and the lookup then lands in a dependency) is refused. Null when there is
// none; the library's error text says why. Host's main thread.
VstPluginMainProc findVst2Entry(SharedLibrary& library);

}  // namespace tmn
