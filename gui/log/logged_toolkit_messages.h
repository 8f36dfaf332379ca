#pragma once

namespace tmn {

// Makes wxWidgets' own log messages (a resource it cannot find, a file it cannot parse) rows of the session log instead
// of the message boxes wx shows at its next idle turn, which in the plug-in's own application comes inside a host's
// effEditIdle. GUI thread, once wxWidgets has started and only where this process started it (a host's own wxWidgets
// keeps its log).
void logToolkitMessages();

}  // namespace tmn
