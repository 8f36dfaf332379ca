/*
 * Forwards lines to whichever qwxSplash is current at each call and does nothing when none is
 * open; pause blocks the calling thread.
 */
#include "live/current_splash_lines.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include "live/splash.h"

namespace tmn {

bool CurrentSplashLines::isOpen() { return qwxSplash::current() != nullptr; }

void CurrentSplashLines::addLine(const std::string& text) {
    // Only added lines are looked up for a translation; replaceLastLine passes its text unchanged.
    if (qwxSplash* splash = qwxSplash::current())
        splash->addLine(std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str()));
}

void CurrentSplashLines::replaceLastLine(const std::string& text) {
    if (qwxSplash* splash = qwxSplash::current()) splash->replaceLastLine(text);
}

void CurrentSplashLines::pause(int milliseconds) { wxMilliSleep(static_cast<unsigned long>(milliseconds)); }

}  // namespace tmn
