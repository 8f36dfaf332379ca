/*
 * Passes each dropped path to the receiver and always accepts the drop.
 */
#include "gui/chain/file_drop_target.h"

bool qwxFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    for (const wxString& file : files) receiver(std::string(file.utf8_str()));
    return true;
}
