#include "bench/modules/cost/registered_modules.h"

#include "modules/product/module_catalogue.h"

namespace tmn::bench {

std::vector<RegisteredModule> registeredModules() {
    std::vector<RegisteredModule> modules;
    for (const ModuleCategoryRow& category : moduleCategories())
        for (const ModuleCatalogueRow& row : moduleCatalogue())
            if (row.category == category.id) modules.push_back({row.name, category.name});
    return modules;
}

}  // namespace tmn::bench
