#pragma once

#include <string>
#include <vector>

// XRC text for hostile-skin tests: a panel holding one object per entry, laid out on a grid. Test thread only.
namespace tmn::test {

// One hostile object: class and its attributes as XRC text.
struct HostileObject {
    const char* className;
    std::string attributes;
};

// Where the objects go: the panel is "<prefix>PANEL", object k is "<prefix>k" in cell k of a grid of columns.
struct HostileGrid {
    std::string namePrefix;
    int panelHeight;
    int columns;
    int pitchX;  // cell pitch in pixels
    int pitchY;
    int width;  // object size in pixels
    int height;
};

std::string hostileResource(const std::vector<HostileObject>& objects, const HostileGrid& grid);

}  // namespace tmn::test
