#pragma once

namespace tmn {

// Adds the resource handlers of the skinned controls to the resource system, once per process; later calls do
// nothing. Call before the skin's resource file is loaded. GUI thread.
void registerControlHandlers();

}  // namespace tmn
