#pragma once

#include <wx/event.h>

class qwxModuleCore;

namespace tmn {

// A posted chain edit for the main panel: the menu command of the edit's resource id carrying the module's address
// (client data), its serial number (extra long) and the chosen registry index (int). The main panel acts only when a
// module of the chain still has both address and serial. GUI thread.
wxCommandEvent chainEditEvent(const char* editId, qwxModuleCore* module, int registryIndex);

}  // namespace tmn
