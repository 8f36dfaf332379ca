#pragma once

#include <pango/pango.h>

#include <string>

#include "tools/userguide/flow_element.h"
#include "tools/userguide/guide_pictures.h"

namespace tmn::userguide {

// A picture centred on the text width, at most one point per 0.75 pixel wide, its callouts as numbered badges in
// bands above and below it with a leader line to each control (controls in the upper half get theirs above), and its
// caption under it. Kept on one page.
Element figureElement(PangoContext* context, const GuidePicture& picture, const std::string& captionMarkup);

}  // namespace tmn::userguide
