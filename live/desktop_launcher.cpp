/*
 * Provides the process-wide DesktopLauncher: a wx-backed one by default, which
 * installDesktopLauncher can replace, with desktopLauncher() returning whichever is current.
 */
#include "live/desktop_launcher.h"

#include <wx/filename.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

#include <memory>

namespace tmn {

namespace {

class WxDesktopLauncher : public DesktopLauncher {
public:
    bool hasViewerFor(const std::string& path) override {
        const wxString file = wxString::FromUTF8(path);
        const wxString extension = wxFileName(file).GetExt();
        // A path without an extension never has a viewer, because the lookup goes by extension
        // alone.
        if (extension.empty()) return false;
        // The returned file type is owned by the caller, hence the unique_ptr; a viewer counts
        // only when an open command is produced and is not empty.
        const std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
        wxString command;
        return type && type->GetOpenCommand(&command, wxFileType::MessageParameters(file)) && !command.empty();
    }
    bool openDocument(const std::string& path) override { return wxLaunchDefaultApplication(wxString::FromUTF8(path)); }
    bool openWebPage(const std::string& address) override {
        return wxLaunchDefaultBrowser(wxString::FromUTF8(address));
    }
};

WxDesktopLauncher productLauncher;
DesktopLauncher* installedLauncher = nullptr;

}  // namespace

// Falls back to the built-in launcher while the installed pointer is null.
DesktopLauncher& desktopLauncher() { return installedLauncher ? *installedLauncher : productLauncher; }

DesktopLauncher* installDesktopLauncher(DesktopLauncher* launcher) {
    DesktopLauncher* previous = installedLauncher;
    installedLauncher = launcher;
    return previous;
}

}  // namespace tmn
