#pragma once

#include <string>
#include <vector>

namespace tmn::test {

// A control's rectangle (x, y, width, height) in a generated resource file (.xrc), by its name; empty when the file
// does not name it or gives no position and size.
std::vector<int> resourceControlRect(const std::string& resourceFile, const std::string& name);

}  // namespace tmn::test
