#pragma once

namespace tmn {

// Registers the toolkit's stock handlers, the skinned controls' handlers and the panel handler, then loads the skin's
// resource file, once per process; later calls log the same lines and answer the first load's result. GUI thread,
// after wx has started.
bool loadSkinResourcesOnce();

}  // namespace tmn
