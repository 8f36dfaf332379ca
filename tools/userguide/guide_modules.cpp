/*
 * Builds the guide's module list from the engine's registry tables. Each category row, in table
 * order, gets the registry rows whose category matches. Each of those rows becomes a GuideModule
 * that joins the row with its chooser texts and its panel table.
 */
#include "tools/userguide/guide_modules.h"

#include "engine/chain/module_registry_table.h"
#include "tools/skingen/module_texts.h"

namespace tmn::userguide {
namespace {

// The designer the chooser shows for every module.
constexpr const char* kChooserMaker = "Brightwater Sound";

// Takes the display name and description from skingen's text for the row's name, the availability
// flag from the row, and the panel table looked up by the same name.
GuideModule guideModule(const ModuleRegistryRow& row) {
    const skingen::ModuleText& text = skingen::moduleText(row.name);
    GuideModule module;
    module.name = row.name;
    module.category = row.category;
    module.displayName = text.displayName;
    module.maker = kChooserMaker;
    module.description = text.description;
    module.offeredByChooser = row.available;
    module.panel = panels::findPanelSpec(row.name);
    return module;
}

}  // namespace

std::vector<GuideCategory> guideCategories() {
    std::vector<GuideCategory> categories;
    for (const ModuleCategoryRow& categoryRow : kModuleCategoryTable) {
        GuideCategory category{categoryRow.id, categoryRow.name, {}};
        // A registry row whose category matches no category row ends up in no category.
        for (const ModuleRegistryRow& row : kModuleRegistryTable)
            if (row.category == categoryRow.id) category.modules.push_back(guideModule(row));
        categories.push_back(std::move(category));
    }
    return categories;
}

}  // namespace tmn::userguide
