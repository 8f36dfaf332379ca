#pragma once

#include <string>

namespace tmn {

// Registers the toolkit's stock handlers, the skinned controls' handlers and the panel handler, then loads the skin's
// resource file, once per process; later calls log the same lines and answer the first load's result. GUI thread,
// after wx has started.
bool loadSkinResourcesOnce();

// Loads one resource file by its path, whatever characters its folders' names hold (the path is never read as a URL or
// a wildcard mask); false, with an error line in the log, when the file is missing or does not load. GUI thread.
bool loadSkinResourceFile(const std::string& path);

}  // namespace tmn
