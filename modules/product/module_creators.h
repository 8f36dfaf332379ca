#pragma once

#include "engine/chain/module_registry.h"

namespace tmn {

// The creator of the module class of a registry name, or null while that class is not part of the build.
ModuleCreator moduleCreatorFor(const char* registryName);

}  // namespace tmn
