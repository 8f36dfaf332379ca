/*
 * Tells whether GTK 2's library is already loaded, without loading it.
 */
#include "plugin/gtk2_probe.h"

#include <dlfcn.h>

namespace tmn {

bool processHoldsGtk2() {
    void* gtk2 = dlopen("libgtk-x11-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gtk2) return false;
    dlclose(gtk2);
    return true;
}

}  // namespace tmn
