/*
 * Builds XRC text for a panel named <prefix>PANEL, 750 wide and panelHeight tall, with one child
 * per entry named <prefix>k and placed row by row on a grid that starts at (10, 10).
 */
#include "tests/gui/harness/hostile_resource.h"

namespace tmn::test {

std::string hostileResource(const std::vector<HostileObject>& objects, const HostileGrid& grid) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n"
        "<object class=\"wxPanel\" name=\"" +
        grid.namePrefix + "PANEL\"><size>750," + std::to_string(grid.panelHeight) + "</size>\n";
    int index = 0;
    for (const HostileObject& object : objects) {
        // columns must be positive. With 4 columns and a pitch of 100 x 40, entry 5 is in column
        // 1, row 1, at (110, 50).
        const int x = 10 + (index % grid.columns) * grid.pitchX;
        const int y = 10 + (index / grid.columns) * grid.pitchY;
        // Attributes are appended as raw XRC text, with no escaping.
        xml += "<object class=\"" + std::string(object.className) + "\" name=\"" + grid.namePrefix +
               std::to_string(index++) + "\"><pos>" + std::to_string(x) + "," + std::to_string(y) + "</pos><size>" +
               std::to_string(grid.width) + "," + std::to_string(grid.height) + "</size>" + object.attributes +
               "</object>\n";
    }
    return xml + "</object>\n</resource>\n";
}

}  // namespace tmn::test
