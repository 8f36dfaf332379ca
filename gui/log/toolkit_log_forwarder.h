#pragma once

#include <wx/log.h>

// Passes wxWidgets' own log messages (its levels 1 to 7) to the session log, where they become rows with file
// "Unknown" and line 0. Installed as wx's active log target by the hosts; called on whichever thread logs through wx.
class ToolkitLogForwarder : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
};
