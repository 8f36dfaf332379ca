/*
 * Builds the default resource and background names from a module name, and holds the list of panel
 * tables that findPanelSpec searches.
 */
#include "gui/panels/tables/panel_spec.h"

#include <array>
#include <cctype>

#include "gui/panels/tables/panel_tables.h"

namespace tmn::panels {

std::string defaultResourceName(const char* moduleName) {
    std::string name = "IDS_";
    // Each byte passes through unsigned char before toupper, which avoids undefined behaviour on
    // negative chars. For example, "amp_01" becomes "IDS_AMP_01_GUI".
    for (const char* c = moduleName; *c; ++c) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return name + "_GUI";
}

std::string defaultBackgroundName(const char* moduleName) { return std::string(moduleName) + "_background.jpg"; }

// The pointer array is built once, on the first call, and its order is the search order.
std::span<const PanelSpec* const> allPanelSpecs() {
    static const std::array specs{
        &amp01GuiSpec(),
        &amp03GuiSpec(),
        &amp04GuiSpec(),
        &amp05GuiSpec(),
        &amp06GuiSpec(),
        &convolverGuiSpec(),
        &speaker01GuiSpec(),
        &fxNoisegateGuiSpec(),
        // Plug-in host.
        &vsthostGuiSpec(),
    };
    return specs;
}

const PanelSpec* findPanelSpec(const std::string& moduleName) {
    // This is a linear search, so if two tables share a module name, the first one wins.
    for (const PanelSpec* spec : allPanelSpecs())
        if (moduleName == spec->moduleName) return spec;
    return nullptr;
}

}  // namespace tmn::panels
