/*
 * Expands module_catalogue.def into constant catalogue and category tables, and answers name and
 * id lookups by linear search over them.
 */
#include "modules/product/module_catalogue.h"

#include <array>

#define TMN_MODULE_CLASS_HEADERS
#include "modules/product/module_catalogue.def"
#undef TMN_MODULE_CLASS_HEADERS

namespace tmn {
namespace {

// Each TMN_MODULE line becomes one row, and the face macros reduce to whether a panel table
// exists.
constexpr ModuleCatalogueRow kCatalogueRows[] = {
#define TMN_NO_FACE false
#define TMN_TABLE_FACE(spec) true
#define TMN_CLASS_FACE(panelClass, spec) true
#define TMN_MODULE(...) TMN_CATALOGUE_ROW(__VA_ARGS__),
#include "modules/product/module_catalogue.def"
};
// Ties this table to kModuleCount, which the header counts from the same file.
static_assert(std::size(kCatalogueRows) == kModuleCount);

constexpr ModuleCategoryRow kCategoryRows[] = {
    {kStompBoxes, "Stomp boxes", 11}, {kAmps, "Amps", 14},       {kPreamps, "Preamps", 8}, {kPoweramps, "Poweramps", 9},
    {kSpeakers, "Speakers", 10},      {kEffects, "Effects", 12}, {kTools, "Tools", 13},
};

}  // namespace

std::span<const ModuleCatalogueRow> moduleCatalogue() { return kCatalogueRows; }
std::span<const ModuleCategoryRow> moduleCategories() { return kCategoryRows; }

const ModuleCatalogueRow* findCatalogueRow(std::string_view name) {
    for (const ModuleCatalogueRow& row : kCatalogueRows)
        if (name == row.name) return &row;
    return nullptr;
}

int catalogueIndexOf(std::string_view name) {
    const ModuleCatalogueRow* row = findCatalogueRow(name);
    // The index is the row's position in kCatalogueRows; a name listed twice resolves to its first
    // row.
    return row ? static_cast<int>(row - kCatalogueRows) : -1;
}

ModuleCreator moduleCreatorFor(std::string_view name) {
    const ModuleCatalogueRow* row = findCatalogueRow(name);
    return row ? row->creator : nullptr;
}

const ModuleCategoryRow* findModuleCategory(int32_t id) {
    for (const ModuleCategoryRow& row : kCategoryRows)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace tmn
