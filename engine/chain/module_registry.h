#pragma once

#include <cstdint>
#include <string>

class qwxModuleCore;
namespace tmn {
class ModuleHost;
}

// Allocates and constructs one module class for an engine; null when that fails or the class is not built in.
using ModuleCreator = qwxModuleCore* (*)(tmn::ModuleHost* host);

// One row of the module registry; a module's registry index is its row.
struct moduleCoreEntry {
    std::string name;                 // registry name, equal to the class name and to the module's OnGetName
    int32_t category = 0;             // category id
    ModuleCreator creator = nullptr;  // makes the module; null while the class is not part of the build
    bool available = false;           // the module chooser offers the row
};

// One row of the category list of the module chooser.
struct moduleCategory {
    int32_t id = 0;           // id used by registry rows
    std::string name;         // display name
    int32_t buttonImage = 0;  // image number of the category's button in the chooser
};
