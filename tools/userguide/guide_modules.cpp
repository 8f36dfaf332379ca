#include "tools/userguide/guide_modules.h"

#include "modules/product/module_catalogue.h"

namespace tmn::userguide {
namespace {

GuideModule guideModule(const ModuleCatalogueRow& row) {
    GuideModule module;
    module.name = row.name;
    module.category = row.category;
    module.displayName = row.texts.shownName;
    module.maker = row.texts.maker;
    module.description = row.texts.description;
    module.offeredByChooser = row.available;
    module.panel = panels::findPanelSpec(row.name);
    return module;
}

}  // namespace

std::vector<GuideCategory> guideCategories() {
    std::vector<GuideCategory> categories;
    for (const ModuleCategoryRow& categoryRow : moduleCategories()) {
        GuideCategory category{categoryRow.id, categoryRow.name, {}};
        for (const ModuleCatalogueRow& row : moduleCatalogue())
            if (row.category == categoryRow.id) category.modules.push_back(guideModule(row));
        categories.push_back(std::move(category));
    }
    return categories;
}

}  // namespace tmn::userguide
