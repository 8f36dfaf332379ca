#pragma once

#include <string>

namespace tmn {

// Opens documents and web pages with the desktop's programs. The product's launcher asks the system's file-type
// manager whether a program opens the document's extension, then uses wxLaunchDefaultApplication (the path is one
// argument, never part of a command line) and wxLaunchDefaultBrowser; tests install a recorder. GUI thread.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // Whether the system names a program that opens files of the path's extension.
    virtual bool hasViewerFor(const std::string& path) = 0;
    virtual bool openDocument(const std::string& path) = 0;
    virtual bool openWebPage(const std::string& address) = 0;
};

// The installed launcher, the product's one when none is installed.
DesktopLauncher& desktopLauncher();
// Installs a launcher (null restores the product's) and answers the one it replaces. GUI thread.
DesktopLauncher* installDesktopLauncher(DesktopLauncher* launcher);

}  // namespace tmn
