#include "gui/chain/skin_resources.h"

#include <wx/filename.h>
#include <wx/xrc/xh_menu.h>
#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/panel_xml_handler.h"
#include "gui/chain/stock_xml_handlers.h"
#include "gui/controls/control_handlers.h"
#include "gui/skin/skin_types.h"

namespace tmn {

bool loadSkinResourceFile(const std::string& path) {
    const wxFileName file(wxString::FromUTF8(path));
    if (!file.FileExists()) {
        pbLog(LogLevel::Error, "The skin resource file %s is missing", path.c_str());
        return false;
    }
    return wxXmlResource::Get()->LoadFile(file);
}

bool loadSkinResourcesOnce() {
    pbLog(LogLevel::Verbose, "Adding xml handlers...");
    registerStockXmlHandlers();
    pbLog(LogLevel::Verbose, "Loading custom XML handlers...");
    pbLog(LogLevel::Verbose, "Finished adding xml handlers. Loading xrc file...");
    static const bool loaded = [] {
        registerControlHandlers();
        wxXmlResource::Get()->AddHandler(new wxPanelXmlHandler2);
        wxXmlResource::Get()->AddHandler(new wxMenuXmlHandler);
        return loadSkinResourceFile(dataFolder() + "/skins/" + skin::kResourceFile);
    }();
    pbLog(LogLevel::Verbose, "XRC file load = %s", loaded ? "Ok" : "Failed!");
    return loaded;
}

}  // namespace tmn
