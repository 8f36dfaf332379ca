#pragma once

namespace tmn {

// Makes wxWidgets' failed assertions error lines of the session log instead of message boxes, so that none can stop
// a host's call, or the live host's GUI thread, waiting for a person. GUI thread, once wxWidgets has started and only
// where this process started it (a host's own wxWidgets keeps its handler).
void logToolkitAssertions();

}  // namespace tmn
