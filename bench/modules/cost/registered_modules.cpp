#include "bench/modules/cost/registered_modules.h"

#include "engine/chain/module_registry_table.h"
#include "modules/product/module_creators.h"

namespace tmn::bench {

std::vector<RegisteredModule> registeredModules() {
    std::vector<RegisteredModule> modules;
    for (const ModuleRegistryRow& row : kModuleRegistryTable) {
        if (!moduleCreatorFor(row.name)) continue;
        std::string category;
        for (const ModuleCategoryRow& candidate : kModuleCategoryTable)
            if (candidate.id == row.category) category = candidate.name;
        modules.push_back({row.name, category});
    }
    return modules;
}

}  // namespace tmn::bench
