#pragma once

#include <string>
#include <vector>

namespace tmn::bench {

// One module of the product's registry as the cost table lists it.
struct RegisteredModule {
    std::string name;      // registry name
    std::string category;  // the chooser's category name
};

// Every module of the catalogue in the chooser's order: by category, then in registry order.
std::vector<RegisteredModule> registeredModules();

}  // namespace tmn::bench
