#include "live/desktop_launcher.h"

#include <wx/utils.h>

namespace tmn {

namespace {

class WxDesktopLauncher : public DesktopLauncher {
public:
    bool openDocument(const std::string& path) override { return wxLaunchDefaultApplication(wxString::FromUTF8(path)); }
    bool openWebPage(const std::string& address) override {
        return wxLaunchDefaultBrowser(wxString::FromUTF8(address));
    }
};

WxDesktopLauncher productLauncher;
DesktopLauncher* installedLauncher = nullptr;

}  // namespace

DesktopLauncher& desktopLauncher() { return installedLauncher ? *installedLauncher : productLauncher; }

DesktopLauncher* installDesktopLauncher(DesktopLauncher* launcher) {
    DesktopLauncher* previous = installedLauncher;
    installedLauncher = launcher;
    return previous;
}

}  // namespace tmn
