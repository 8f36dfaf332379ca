#include "gui/chain/skin_resources.h"

#include <memory>

#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xh_menu.h>
#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/panel_xml_handler.h"
#include "gui/chain/stock_xml_handlers.h"
#include "gui/controls/control_handlers.h"
#include "gui/models/file_system_url.h"
#include "gui/pixels/image_header.h"
#include "gui/skin/skin_types.h"

namespace tmn {
namespace {

// Largest resource file read; far above the generated skin's, and keeps a hostile file from being read whole.
constexpr size_t kMaxResourceFileBytes = 64u << 20;

}  // namespace

// The file is read here and handed to the loader as a document named by its URL (the base of the paths inside it):
// the loader's own file lookup would read the path as a URL and a wildcard mask.
bool loadSkinResourceFile(const std::string& path) {
    const auto bytes = readSmallFile(path, kMaxResourceFileBytes);
    if (!bytes) {
        pbLog(LogLevel::Error, "The skin resource file %s is missing or cannot be read", path.c_str());
        return false;
    }
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    auto document = std::make_unique<wxXmlDocument>();
    if (!document->Load(stream) || !document->IsOk()) {
        pbLog(LogLevel::Error, "The skin resource file %s is no well-formed XML", path.c_str());
        return false;
    }
    return wxXmlResource::Get()->LoadDocument(document.release(), wxString::FromUTF8(fileSystemUrlOf(path)));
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
