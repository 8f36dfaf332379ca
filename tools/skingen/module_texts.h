#pragma once

#include <string>

namespace tmn::skingen {

// The chooser's texts for one registry name: the shown name and a one- or two-sentence description.
struct ModuleText {
    const char* name;
    const char* displayName;
    const char* description;
};

// The texts of a registry name; throws when the name has none (every registry row must have its texts).
const ModuleText& moduleText(const std::string& name);

}  // namespace tmn::skingen
