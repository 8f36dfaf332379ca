/*
 * Packs a chain edit into a menu event: the module address as client data, its serial as extra
 * long (0 when null), and the registry index as int.
 */
#include "gui/chain/chain_edit_event.h"

#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"

namespace tmn {

wxCommandEvent chainEditEvent(const char* editId, qwxModuleCore* module, int registryIndex) {
    wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(editId));
    event.SetClientData(module);
    event.SetExtraLong(module ? static_cast<long>(module->getSerial()) : 0);
    event.SetInt(registryIndex);
    return event;
}

}  // namespace tmn
