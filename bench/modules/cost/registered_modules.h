#pragma once

#include <string>
#include <vector>

namespace tmn::bench {

// One module of the product's registry as the cost table lists it.
struct RegisteredModule {
    std::string name;      // registry name
    std::string category;  // the chooser's category name
};

// Every module of the registry whose class is part of the build, in the chooser's order: by category, then in
// registry order. The one place that reads the registry for the cost table.
std::vector<RegisteredModule> registeredModules();

}  // namespace tmn::bench
