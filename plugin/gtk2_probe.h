#pragma once

namespace tmn {

// GTK 2 is loaded in this process (a host whose GUI links it). GTK 2 and GTK 3 share their symbol names, so the
// toolkit's GTK 3 calls would reach GTK 2's code, and its type registration can then block the calling thread:
// wxWidgets must not start. Host's main thread.
bool processHoldsGtk2();

}  // namespace tmn
