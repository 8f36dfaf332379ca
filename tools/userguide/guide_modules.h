#pragma once

#include <string>
#include <vector>

#include "gui/panels/tables/panel_spec.h"

namespace tmn::userguide {

// What the user guide says of one module: the chooser's texts, its category and its panel.
struct GuideModule {
    std::string name;                          // registry name, also the extension of its module preset files
    int category = 0;                          // category id
    std::string displayName;                   // the chooser's name
    std::string maker;                         // the chooser's designer
    std::string description;                   // the chooser's description
    bool offeredByChooser = true;              // false for parts the chain places itself
    const panels::PanelSpec* panel = nullptr;  // its panel table, or null while it has no panel of its own
};

// One chooser category with its modules in chooser order.
struct GuideCategory {
    int id = 0;                        // category id
    std::string name;                  // the chooser's caption
    std::vector<GuideModule> modules;  // in registry order
};

// Every registered module, by category in the chooser's order.
std::vector<GuideCategory> guideCategories();

}  // namespace tmn::userguide
