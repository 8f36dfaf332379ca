#include "gui/panels/tables/panel_spec.h"

#include <cctype>

#include "gui/panels/tables/panel_tables.h"

namespace tmn::panels {

std::string defaultResourceName(const char* moduleName) {
    std::string name = "IDS_";
    for (const char* c = moduleName; *c; ++c) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return name + "_GUI";
}

std::string defaultBackgroundName(const char* moduleName) { return std::string(moduleName) + "_background.jpg"; }

std::span<const PanelSpec* const> allPanelSpecs() {
    static const PanelSpec* const specs[] = {
#define TMN_NO_FACE
#define TMN_TABLE_FACE(spec) &spec(),
#define TMN_CLASS_FACE(panelClass, spec) &spec(),
#define TMN_MODULE(name, category, available, face, ...) face
#include "modules/product/module_catalogue.def"
    };
    return specs;
}

const PanelSpec* findPanelSpec(const std::string& moduleName) {
    for (const PanelSpec* spec : allPanelSpecs())
        if (moduleName == spec->moduleName) return spec;
    return nullptr;
}

}  // namespace tmn::panels
