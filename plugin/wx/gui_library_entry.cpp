// The GUI library's one exported name: its table of calls for the plug-in.

#include "plugin/gui_library_interface.h"
#include "plugin/wx/gui_library_table.h"

extern "C" __attribute__((visibility("default"))) const TmnGuiLibrary* tmnGuiLibrary(uint32_t version);

const TmnGuiLibrary* tmnGuiLibrary(uint32_t version) {
    return version == TMN_GUI_INTERFACE_VERSION ? &tmn::guiLibraryTable() : nullptr;
}
