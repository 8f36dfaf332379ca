/*
 * Produces the log rows the golden test records. Nested trace scopes, one row per log level plus
 * one unknown level, and a row from a second thread come first; two wxWidgets messages come last.
 */
#include "tests/gui/session_log/session_script.h"

#include <wx/log.h>

#include <thread>

#include "engine/log/trace_log.h"

namespace tmn::test {

// Each thread starts with 0 until it sets its own value.
thread_local int32_t injectedThreadId = 0;

void runSession() {
    TRACE_SCOPE("qwxGenericNative::qwxGenericNative");
    {
        TRACE_SCOPE("qwxGenericNative::clearParamMap");
        pbLog(LogLevel::Verbose, "Map cleared, %d entries", 0);
    }
    pbLog(LogLevel::Info, "Info %s", "row");
    pbLog(LogLevel::Status, "\"%s\"", "Do you wish to turn logging ON?");
    pbLog(LogLevel::Warning, "Warning row");
    pbLog(LogLevel::TextDump, "Text dump row");
    pbLog(LogLevel::Error, "Error row");
    pbLog(LogLevel::Bug, "BUG row");
    pbLog(LogLevel::Implement, "IMPLEMENT! row");
    // A level value outside LogLevel, which the log must still write as a row.
    pbLog(0x10000001, "Unknown level row");
    std::thread second([] {
        // A new thread gets its own copy of the thread_local, starting at 0, so it sets a second
        // id for the log.
        injectedThreadId = 0x2b0c;
        TRACE_SCOPE("Worker::run");
        pbLog(LogLevel::Status, "second thread, slot %d", getThreadSlot());
    });
    // Joining before the wx messages fixes the order of the rows in the file.
    second.join();
    wxLogError("wx says %s", "no");
    wxLogWarning("wx warns");
}

}  // namespace tmn::test
