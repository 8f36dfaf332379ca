#pragma once

#include <pango/pango.h>

#include <string>

#include "tools/userguide/flow_element.h"
#include "tools/userguide/guide_modules.h"
#include "tools/userguide/skin_folder.h"

namespace tmn::userguide {

// One module's entry of the reference, kept on one page: its name, category and registry name, its panel as the
// chain shows it (or a placeholder while it has none), the chooser's description, its designer and the files its
// module presets are stored in.
Element moduleEntry(PangoContext* context, SkinFolder& skin, const GuideModule& module, const std::string& categoryName,
                    const std::string& anchorName);

}  // namespace tmn::userguide
