#pragma once

namespace tmn {

// Registers the panel handler and the skinned controls' handlers, then loads the skin's resource file, once per
// process; later calls log the same lines and answer the first load's result. GUI thread, after wx has started.
bool loadSkinResourcesOnce();

}  // namespace tmn
