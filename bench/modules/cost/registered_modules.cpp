/*
 * Lists each registry row that has a creator, pairing its name with its category's name, for the
 * cost table.
 */
#include "bench/modules/cost/registered_modules.h"

#include "engine/chain/module_registry_table.h"
#include "modules/product/module_creators.h"

namespace tmn::bench {

std::vector<RegisteredModule> registeredModules() {
    std::vector<RegisteredModule> modules;
    // Categories in the outer loop group the list by category, keeping registry order within each.
    for (const ModuleCategoryRow& category : kModuleCategoryTable)
        for (const ModuleRegistryRow& row : kModuleRegistryTable)
            if (row.category == category.id && moduleCreatorFor(row.name)) modules.push_back({row.name, category.name});
    return modules;
}

}  // namespace tmn::bench
