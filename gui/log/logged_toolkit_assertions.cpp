/*
 * Routes wxWidgets' failed assertions to the session log as error lines giving the condition,
 * function, file, line and message.
 */
#include "gui/log/logged_toolkit_assertions.h"

#include <wx/debug.h>
#include <wx/string.h>

#include "engine/log/trace_log.h"

namespace tmn {
namespace {

void logAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    pbLog(LogLevel::Error, "wxWidgets assertion \"%s\" failed in %s (%s:%d): %s", condition.utf8_string().c_str(),
          function.utf8_string().c_str(), file.utf8_string().c_str(), line, message.utf8_string().c_str());
}

}  // namespace

// Replaces wx's handler; the previous handler it returns is discarded.
void logToolkitAssertions() { wxSetAssertHandler(logAssertion); }

}  // namespace tmn
