#pragma once

#include <pango/pangocairo.h>

#include "tools/userguide/guide_source.h"
#include "tools/userguide/skin_folder.h"

namespace tmn::userguide {

// Draws the cover on the current page: the title, subtitle and tagline over the charcoal stage, the cover pictures
// (the front matter's comma-separated picture references) stacked like a rack, and the maker at the foot.
// Throws GuideSourceError for a cover picture the skin cannot give.
void drawCover(cairo_t* cr, PangoContext* context, const GuideSource& source, SkinFolder& skin);

}  // namespace tmn::userguide
