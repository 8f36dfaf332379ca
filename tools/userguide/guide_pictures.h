#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/pixels/bitmap.h"
#include "tools/userguide/guide_modules.h"
#include "tools/userguide/skin_folder.h"

namespace tmn::userguide {

// A numbered marker for a control of a picture, whose bounds are in the picture's pixels.
struct Callout {
    int number;     // 1, 2, ...
    double x;       // left edge of the control
    double y;       // top edge of the control
    double width;   // the control's width
    double height;  // the control's height
};

struct GuidePicture {
    qwxBitmap image;                // the pixels
    std::vector<Callout> callouts;  // markers drawn over it, in number order
};

// The picture a reference names:
//   file:<name>          an image of the skin folder as it is
//   panel:<module>       the module's panel, composed from the skin
//   header:<id>,<id>...  the chain header, composed from the skin, with the named controls numbered 1, 2, ...
// Throws std::runtime_error for an unknown kind, module or control, or an image the skin lacks.
GuidePicture guidePicture(SkinFolder& skin, const std::string& reference);

// The module's panel as the chain shows it, composed from the skin; nothing while it has no panel of its own or the
// skin lacks its background.
std::optional<qwxBitmap> modulePanelPicture(SkinFolder& skin, const GuideModule& module);

}  // namespace tmn::userguide
