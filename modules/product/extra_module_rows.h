#pragma once

#include <vector>

#include "engine/chain/module_registry.h"

namespace tmn {

// Registry rows that the product engine appends after its own rows when it loads its registry; empty in the
// products. Tests put their modules here before createNative. Changed only on the thread that builds engines, while
// none is being built.
std::vector<moduleCoreEntry>& extraModuleRows();

}  // namespace tmn
