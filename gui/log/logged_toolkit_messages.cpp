/*
 * Swaps wx's active log target for a forwarder and deletes the old target.
 */
#include "gui/log/logged_toolkit_messages.h"

#include "gui/log/toolkit_log_forwarder.h"

namespace tmn {

void logToolkitMessages() { delete wxLog::SetActiveTarget(new ToolkitLogForwarder); }

}  // namespace tmn
