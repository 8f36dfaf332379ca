#pragma once

#include <cstdint>
#include <new>
#include <span>
#include <string_view>

#include "engine/chain/module_registry.h"

// The one module catalogue (modules/product/module_catalogue.def): every list of modules is read from it, the
// engine's registry, the chooser's texts and categories, the panel registrations and the tests. Display-free and
// constant: any thread, and build-time tools (the skin generator, the user guide) link it.
namespace tmn {

// Category ids of the registry rows.
inline constexpr int32_t kPreamps = 0;
inline constexpr int32_t kEffects = 1;
inline constexpr int32_t kPoweramps = 2;
inline constexpr int32_t kSpeakers = 3;
inline constexpr int32_t kAmps = 4;
inline constexpr int32_t kStompBoxes = 5;
inline constexpr int32_t kTools = 6;

// Whether the chooser lists a row.
inline constexpr bool kAvailable = true;
inline constexpr bool kUnavailable = false;

// The maker of the product's own modules.
inline constexpr const char* kBrightwaterSound = "Brightwater Sound";

// What the chooser shows of a module (its description file "<name>.ini").
struct ChooserTexts {
    const char* shownName;    // "Module name"
    const char* maker;        // "Designer"
    const char* description;  // "Description"
};

// One catalogue row.
struct ModuleCatalogueRow {
    const char* name;       // registry name: the module's class, its OnGetName and the stem of its skin files
    int32_t category;       // category id
    bool available;         // the chooser lists it
    ModuleCreator creator;  // makes the module
    ChooserTexts texts;     // the chooser's texts
    bool hasFace;           // a panel table of its own; else the bare module panel
};

// One module category: id, name and the number of its chooser button's skin image.
struct ModuleCategoryRow {
    int32_t id;
    const char* name;
    int32_t buttonImage;
};

// Makes a module of a class for an engine; null when the allocation fails.
template <typename Module>
qwxModuleCore* createModule(tmn::ModuleHost* host) {
    return new (std::nothrow) Module(host);
}

// A row of module_catalogue.def as a ModuleCatalogueRow; the face macros must give a bool (whether there is one).
// clang-format off
#define TMN_CATALOGUE_ROW(name, category, available, face, shownName, maker, description)               \
    ::tmn::ModuleCatalogueRow {                                                                         \
        #name, category, available, &::tmn::createModule<name>, {shownName, maker, description}, face   \
    }
// clang-format on

// The number of catalogue rows; test rows of a registry start here.
inline constexpr int kModuleCount = 0
#define TMN_MODULE(...) +1
#include "modules/product/module_catalogue.def"
    ;

// The catalogue rows in registry order.
std::span<const ModuleCatalogueRow> moduleCatalogue();
// The categories in the chooser's order.
std::span<const ModuleCategoryRow> moduleCategories();

// The row of a registry name, or null.
const ModuleCatalogueRow* findCatalogueRow(std::string_view name);
// The registry index of a name, or -1.
int catalogueIndexOf(std::string_view name);
// The creator of a registry name, or null.
ModuleCreator moduleCreatorFor(std::string_view name);
// The category of an id, or null.
const ModuleCategoryRow* findModuleCategory(int32_t id);

}  // namespace tmn
