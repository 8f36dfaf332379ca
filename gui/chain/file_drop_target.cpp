#include "gui/chain/file_drop_target.h"

#include "gui/chain/main_panel.h"

bool qwxFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    for (const wxString& file : files) mainPanel.onFileDrop(std::string(file.utf8_str()));
    return true;
}
