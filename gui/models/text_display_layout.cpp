/*
 * Clamps a skin's row count into 0..kMaxRows; for example, 12 becomes 8.
 */
#include "gui/models/text_display_layout.h"

#include <algorithm>

namespace tmn {

int TextDisplayLayout::limitRows(long rows) { return static_cast<int>(std::clamp<long>(rows, 0, kMaxRows)); }

}  // namespace tmn
