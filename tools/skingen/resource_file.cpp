#include <string>
#include <utility>
#include <vector>

#include "gui/skin/skin_types.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

// One object of the resource file: class, name, position, size, attributes in the order its handler reads them,
// and children.
struct ResourceObject {
    std::string className;
    std::string name;
    std::string position;  // "x,y"; empty for none
    std::string size;      // "w,h"
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<ResourceObject> children;
};

// The panels of the resource file, in file order. Later panels are added here.
std::vector<ResourceObject> resourceTable() {
    return {
        {"wxPanel",
         "IDS_HARNESS_PANEL",
         "",
         "750,64",
         {},
         {
             {"qwxKnob",
              "IDS_HARNESS_KNOB",
              "60,8",
              "48,48",
              {{"fMin", "-32"}, {"fMax", "32"}, {"fValue", "1.5"}, {"BITMAP_PATH", "skins"}, {"Type", "1"},
               {"qwxToolTip", "%.1f dB"}},
              {}},
             {"qwxPushButton",
              "IDS_HARNESS_BUTTON",
              "140,22",
              "20,20",
              {{"BITMAP_PATH", "skins"}, {"Type", "6"}, {"STICKY", "1"}},
              {}},
             {"qwxStaticText",
              "IDS_HARNESS_TEXT",
              "190,24",
              "140,16",
              {{"SETLABEL", "Drive_1 100%"}, {"fg", "#EDE8DB"}},
              {}},
         }},
    };
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void writeObject(std::string& xml, const ResourceObject& object, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    xml += indent + "<object class=\"" + escaped(object.className) + "\" name=\"" + escaped(object.name) + "\">\n";
    if (!object.position.empty()) xml += indent + "  <pos>" + object.position + "</pos>\n";
    if (!object.size.empty()) xml += indent + "  <size>" + object.size + "</size>\n";
    for (const auto& [key, value] : object.attributes)
        xml += indent + "  <" + key + ">" + escaped(value) + "</" + key + ">\n";
    for (const ResourceObject& child : object.children) writeObject(xml, child, depth + 1);
    xml += indent + "</object>\n";
}

}  // namespace

void writeResourceFile(SkinOutput& out) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n";
    for (const ResourceObject& object : resourceTable()) writeObject(xml, object, 1);
    xml += "</resource>\n";
    out.writeText(skin::kResourceFile, xml);
}

}  // namespace tmn::skingen
