/*
 * Passes each wx log record's level, UTF-8 text and timestamp to the session log.
 */
#include "gui/log/toolkit_log_forwarder.h"

#include "engine/log/trace_log.h"

void ToolkitLogForwarder::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) {
    tmn::forwardToolkitMessage(static_cast<uint32_t>(level), message.utf8_string(), info.timestamp);
}
