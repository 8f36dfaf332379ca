#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tmn::panels {
struct PanelSpec;
}

namespace tmn::skingen {

// One object of the resource file: class, name, position, size, attributes in the order its handler reads them,
// and children.
struct ResourceObject {
    std::string className;
    std::string name;
    std::string position;  // "x,y"; empty for none
    std::string size;      // "w,h"
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<ResourceObject> children;

    bool operator==(const ResourceObject&) const = default;
};

// The panel resource of one table: its controls where the layout rule places them, the rectifier meter where the
// table removes it.
ResourceObject panelResource(const panels::PanelSpec& spec);
// The panel resource of each table, in table order; tables that share a resource name give it once. Throws when
// tables sharing a name would give different resources.
std::vector<ResourceObject> panelResources(std::span<const panels::PanelSpec* const> specs);
// The panel resources of every panel table.
std::vector<ResourceObject> panelResources();

}  // namespace tmn::skingen
