/*
 * Finds a named control in a resource file's text and reads the first <pos> and <size> pairs after
 * its name attribute.
 */
#include "tests/support/skin_resource.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace tmn::test {

std::vector<int> resourceControlRect(const std::string& resourceFile, const std::string& name) {
    std::ifstream in(resourceFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("name=\"" + name + "\"");
    if (at == std::string::npos) return {};
    std::smatch position;
    std::smatch size;
    // Only the 600 characters starting at the name are searched, so the position and size must
    // follow within that span.
    const std::string rest = text.substr(at, 600);
    if (!std::regex_search(rest, position, std::regex("<pos>(\\d+),(\\d+)</pos>")) ||
        !std::regex_search(rest, size, std::regex("<size>(\\d+),(\\d+)</size>")))
        return {};
    // Order is x, y, width, height: <pos>10,20</pos><size>30,40</size> gives {10, 20, 30, 40}.
    return {std::stoi(position[1]), std::stoi(position[2]), std::stoi(size[1]), std::stoi(size[2])};
}

}  // namespace tmn::test
