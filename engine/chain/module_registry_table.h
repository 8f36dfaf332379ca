#pragma once

#include <array>
#include <cstdint>

namespace tmn {

// One row of the module registry as data: the registry name (also the module's class and skin file names), its
// category id and whether the chooser offers it.
struct ModuleRegistryRow {
    const char* name;
    int32_t category;
    bool available;
};

// One module category: id, name and the number of its chooser button's skin image.
struct ModuleCategoryRow {
    int32_t id;
    const char* name;
    int32_t buttonImage;
};

// The 62 registry rows in index order.
extern const std::array<ModuleRegistryRow, 62> kModuleRegistryTable;
// The 7 categories in load order.
extern const std::array<ModuleCategoryRow, 7> kModuleCategoryTable;

}  // namespace tmn
