#pragma once

#include <string>
#include <vector>

#include "tools/userguide/guide_modules.h"
#include "tools/userguide/guide_source.h"
#include "tools/userguide/skin_folder.h"

namespace tmn::userguide {

// Writes the user guide as an A4 PDF: the cover, the contents with links, then the source's chapters with the module
// reference, a running head and page numbers, and an outline of chapters, sections and modules. Writes a temporary
// file beside the path and renames it, so that a failure leaves an older guide as it was. Throws GuideSourceError
// for a fault of the source and std::runtime_error when the file cannot be written.
void writeUserGuide(const GuideSource& source, SkinFolder& skin, const std::vector<GuideCategory>& categories,
                    const std::string& pdfPath);

}  // namespace tmn::userguide
