/*
 * Builds the skin's wxWidgets XRC resource file as a tree of ResourceObject values and turns it
 * into XML text. Helper builders make knobs, buttons, sliders, meters and drop-downs with their
 * attributes in a fixed order, taking control sizes from the skin's kind tables by type.
 * resourceTable puts the fixed harness and test panels, the empty panel, the chain header and the
 * face menu first, then the panels from panelResources. writeObject walks that tree depth-first
 * and writeResourceFile wraps it in the resource root for SkinOutput. The chain header panel
 * places its controls from the same layout table the header picture uses for its wells.
 */
#include <string>
#include <utility>
#include <vector>

#include "gui/skin/chain_header_layout.h"
#include "gui/skin/skin_types.h"
#include "tools/skingen/resource_object.h"
#include "tools/skingen/skin_output.h"
#include "tools/skingen/xml_text.h"

namespace tmn::skingen {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A knob object: range attributes (fLog, fMin, fMax, fValue), the skin, then the rest, in the handler's order.
ResourceObject knob(const char* name, const char* position, int type, Attributes range, Attributes rest) {
    // Looks the knob's side length up by type. It stays 0 when the type is not in kKnobKinds, and
    // the last matching entry wins on duplicates.
    int size = 0;
    for (const auto& kind : skin::kKnobKinds)
        if (kind.type == type) size = kind.size;
    Attributes ordered = std::move(range);
    ordered.push_back({"BITMAP_PATH", "skins"});
    ordered.push_back({"Type", std::to_string(type)});
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    const std::string side = std::to_string(size);
    // Knobs are square, so a side of 48 gives the size "48,48". They have no children.
    return {"qwxKnob", name, position, side + "," + side, ordered, {}};
}

// A push-button object: the skin, then the rest in the handler's order.
ResourceObject button(const char* name, const char* position, int type, Attributes attributes) {
    // As with knobs, an unknown type leaves the size at 0,0.
    skin::Size size{0, 0};
    for (const auto& kind : skin::kButtonKinds)
        if (kind.type == type) size = kind.size;
    Attributes ordered = {{"BITMAP_PATH", "skins"}, {"Type", std::to_string(type)}};
    ordered.insert(ordered.end(), attributes.begin(), attributes.end());
    return {"qwxPushButton", name, position, std::to_string(size.width) + "," + std::to_string(size.height),
            ordered,         {}};
}

// A panel with one knob and button of each behaviour, for the controls' own tests and screenshots.
ResourceObject testControlsPanel() {
    // The three type-25 buttons share Group "2" and are sticky, so they can be tested as a group.
    // The other controls each show one attribute set.
    return {"wxPanel",
            "IDS_TEST_CONTROLS_PANEL",
            "",
            "750,200",
            {},
            {
                knob("IDS_TEST_KNOB_MIDI", "30,116", 1, {{"fMin", "0"}, {"fMax", "10"}, {"fValue", "5"}},
                     {{"qwxToolTip", "%.1f"}, {"midiAware", "1"}}),
                knob("IDS_TEST_KNOB_LOG", "104,120", 4, {{"fLog", "3"}, {"fMin", "0"}, {"fMax", "10"}, {"fValue", "2"}},
                     {{"qwxToolTip", "%.2f"}}),
                knob("IDS_TEST_KNOB_NO_DEFAULT", "170,124", 5, {{"fMin", "0"}, {"fMax", "10"}}, {}),
                knob("IDS_TEST_KNOB_INVERTED", "228,120", 3, {{"fMin", "10"}, {"fMax", "0"}, {"fValue", "3"}},
                     {{"qwxToolTip", "%.1f"}}),
                knob("IDS_TEST_KNOB_INTEGER", "294,122", 2, {{"fMin", "0"}, {"fMax", "5"}, {"fValue", "2"}},
                     {{"INTEGER_LOCKED", "1"}}),
                knob("IDS_TEST_KNOB_NOT_MIDI", "356,116", 1, {{"fMin", "0"}, {"fMax", "10"}, {"fValue", "5"}}, {}),
                button("IDS_TEST_BUTTON_STICKY", "440,130", 6, {{"STICKY", "1"}}),
                button("IDS_TEST_BUTTON_MOMENTARY", "484,126", 7, {{"STICKY", "0"}}),
                button("IDS_TEST_BUTTON_GROUP_1", "536,131", 25, {{"Group", "2"}, {"STICKY", "1"}}),
                button("IDS_TEST_BUTTON_GROUP_2", "576,131", 25, {{"Group", "2"}, {"STICKY", "1"}}),
                button("IDS_TEST_BUTTON_GROUP_3", "616,131", 25, {{"Group", "2"}, {"STICKY", "1"}}),
                button("IDS_TEST_BUTTON_HOVER", "672,120", 24, {{"HOVERING_SQUARE", "1"}}),
            }};
}

// A slider object: fLog, IsVertical and the range in the handler's order, the skin, then label and value format.
ResourceObject slider(const char* name, const char* position, const char* size, Attributes range, Attributes texts) {
    Attributes ordered = std::move(range);
    ordered.push_back({"BITMAP_PATH", "skins"});
    // Unlike knobs and buttons, a slider's size comes from the caller rather than a kind table.
    ordered.push_back({"Type", std::to_string(skin::kSliderType)});
    ordered.insert(ordered.end(), texts.begin(), texts.end());
    return {"qwxSlider", name, position, size, ordered, {}};
}

// A level meter object of the skin's meter kinds, from -60 to 0 dB, at -18 dB.
ResourceObject meter(const char* name, const char* position, int type) {
    // An unknown meter type leaves the size at 0,0. The range comes before the skin attributes,
    // the same order headerControl uses for its meters.
    skin::Size size{0, 0};
    for (const auto& kind : skin::kMeterKinds)
        if (kind.type == type) size = kind.size;
    return {
        "qwxSimpleProgress",
        name,
        position,
        std::to_string(size.width) + "," + std::to_string(size.height),
        {{"fMin", "-60"}, {"fMax", "0"}, {"fValue", "-18"}, {"BITMAP_PATH", "skins"}, {"Type", std::to_string(type)}},
        {}};
}

// A drop-down object of the skin's drop-down type, light text on a dark field: the skin, then the rest in the
// handler's order.
ResourceObject dropDown(const char* name, const char* position, const char* size, Attributes rest) {
    Attributes ordered = {{"BITMAP_PATH", "skins"}, {"Type", std::to_string(skin::kDropDownType)}};
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    // The colours are appended after the caller's attributes, so they are always the last two
    // elements.
    ordered.push_back({"fg", "#EDE8DB"});
    ordered.push_back({"bg", "#1E1B19"});
    return {"qwxDropDown", name, position, size, ordered, {}};
}

// A panel with the second set of controls, for their own tests and screenshots.
ResourceObject testControls2Panel() {
    // The logo's bitmap path follows the name plus "_logo.jpg" pattern that writeChooserFiles uses
    // for chooser logos.
    return {"wxPanel",
            "IDS_TEST_CONTROLS2_PANEL",
            "",
            "750,260",
            {},
            {
                slider("IDS_TEST_SLIDER_H", "30,40", "200,30",
                       {{"fLog", "3"}, {"IsVertical", "0"}, {"fMin", "-40"}, {"fMax", "12"}, {"fValue", "0"}},
                       {{"Label", "Gain"}, {"ValuePrintf", "%.2f dB"}, {"fg", "#EDE8DB"}}),
                slider("IDS_TEST_SLIDER_V", "260,30", "14,120",
                       {{"IsVertical", "1"}, {"fMin", "0"}, {"fMax", "10"}, {"fValue", "3"}}, {}),
                {"qwxStaticText",
                 "IDS_TEST_TEXT_LINK",
                 "310,40",
                 "150,15",
                 {{"SETLABEL", "Crunch \xE2\x80\x93 Lead"},
                  {"setAdditionalID", "IDS_TEST_TEXT_LINK_CLICKED"},
                  {"fg", "#EDE8DB"}},
                 {}},
                {"qwxStaticText",
                 "IDS_TEST_TEXT_PLAIN",
                 "310,70",
                 "150,13",
                 {{"SETLABEL", "Tone_stack 100%"}, {"fg", "#EDE8DB"}},
                 {}},
                {"qwxStaticBitmap",
                 "IDS_TEST_BITMAP_LOGO",
                 "490,30",
                 "120,80",
                 {{"HSL_MODIFIERS", "0.3 0 0"}, {"qwxToolTip", "Amp logo"}, {"BitmapFile", "skins/amp_01_logo.jpg"}},
                 {}},
                meter("IDS_TEST_METER_H", "30,120", 1),
                meter("IDS_TEST_METER_LAMP", "170,118", 2),
                meter("IDS_TEST_METER_V", "300,100", 3),
                {"qwxTextDisplay",
                 "IDS_TEST_TEXT_DISPLAY",
                 "470,170",
                 std::to_string(skin::kTextDisplay.width) + "," + std::to_string(skin::kTextDisplay.height),
                 {{"BITMAP_PATH", "skins"}, {"TYPE", std::to_string(skin::kTextDisplayType)}, {"ROWS", "3"}},
                 {}},
                dropDown("IDS_TEST_DROPDOWN_EDIT", "30,184", "240,22", {{"Editable", "1"}, {"Extra", "1"}}),
                dropDown("IDS_TEST_DROPDOWN_PLAIN", "30,222", "200,22", {}),
            }};
}

// A panel with one graph, for the graph's own tests and screenshots.
ResourceObject testGraphPanel() {
    return {"wxPanel",
            "IDS_TEST_GRAPH_PANEL",
            "",
            "750,300",
            {},
            {
                {"qwxGraph",
                 "IDS_TEST_GRAPH",
                 "20,10",
                 "560,280",
                 {{"BITMAP_PATH", "skins"},
                  {"TYPE", std::to_string(skin::kGraphType)},
                  {"ALINEARITY_X", "5"},
                  {"ALINEARITY_Y", "-1"}},
                 {}},
            }};
}

// The test-only gain module's panel: one knob for parameter id 0 (0..10).
ResourceObject testGainPanel() {
    // kTestGainKnob's width and height are used as the knob's x and y, matching the knob ring
    // drawn in the test-gain picture.
    const std::string position =
        std::to_string(skin::kTestGainKnob.width) + "," + std::to_string(skin::kTestGainKnob.height);
    const std::string size =
        std::to_string(skin::kTestGainPanel.width) + "," + std::to_string(skin::kTestGainPanel.height);
    return {"wxPanel",
            "IDS_TEST_GAIN_GUI",
            "",
            size,
            {},
            {knob("IDS_TEST_GAIN", position.c_str(), 1, {{"fMin", "0"}, {"fMax", "10"}, {"fValue", "1"}},
                  {{"qwxToolTip", "%.1f"}, {"midiAware", "1"}})}};
}

// The panel below the chain; the main panel lends it its background and adds the insert button to the first one.
ResourceObject emptyPanel() { return {"wxPanel", "IDS_EMPTYPANEL", "", "750,64", {}, {}}; }

// The menu on a module panel's face. The channel-mode items are radio items, so the panel may check them.
ResourceObject faceMenu() {
    // Plain items carry only a label, while radio items also set "radio" to 1.
    const auto item = [](const char* name, const char* label) {
        return ResourceObject{"wxMenuItem", name, "", "", {{"label", label}}, {}};
    };
    const auto radio = [](const char* name, const char* label) {
        return ResourceObject{"wxMenuItem", name, "", "", {{"label", label}, {"radio", "1"}}, {}};
    };
    // One separator value is copied into the list at each of its three places.
    const ResourceObject separator{"separator", "", "", "", {}, {}};
    return {"wxMenu",
            "IDS_POPUP_ON_MODULE_FACE",
            "",
            "",
            {},
            {item("IDS_INSERT_MODULE_BEFORE", "Insert module before..."),
             item("IDS_INSERT_MODULE_AFTER", "Insert module after..."), item("IDS_REPLACE_MODULE", "Replace module..."),
             item("IDS_DELETE_MODULE", "Delete module"), separator, item("IDS_LOAD_PRESET", "Load module preset..."),
             item("IDS_SAVE_PRESET", "Save module preset..."), item("IDS_RESET", "Reset module"), separator,
             radio("IDS_FORCE_MONO", "Force mono"), radio("IDS_FORCE_STEREO", "Force stereo"), separator,
             item("IDS_TWEAK", "Tweak...")}};
}

// One chain-header control on its well of the header background.
ResourceObject headerControl(const skin::HeaderSlot& slot) {
    // Position and size are built from the slot as "x,y" and "width,height" strings.
    const std::string position = std::to_string(slot.x) + "," + std::to_string(slot.y);
    const std::string size = std::to_string(slot.width) + "," + std::to_string(slot.height);
    const Attributes skinAttributes = {{"BITMAP_PATH", "skins"}, {"Type", std::to_string(slot.type)}};
    switch (slot.kind) {
    case skin::HeaderControl::Knob:
        return knob(slot.id, position.c_str(), slot.type, {{"fMin", "-32"}, {"fMax", "32"}, {"fValue", "0"}},
                    {{"qwxToolTip", "%.1f dB"}, {"midiAware", "1"}});
    case skin::HeaderControl::Button:
        // Only button type 22 is sticky; every other header button is momentary.
        return button(slot.id, position.c_str(), slot.type, {{"STICKY", slot.type == 22 ? "1" : "0"}});
    case skin::HeaderControl::DropDown:
        return dropDown(slot.id, position.c_str(), size.c_str(), {});
    // Meters, and any kind not listed, leave the switch and are built below.
    case skin::HeaderControl::Meter:
        break;
    }
    // A lamp meter runs from 0 to 1 and starts off. Other meters run from -60 to 6 and start at
    // the bottom.
    Attributes range = slot.type == skin::kLampMeterType
                           ? Attributes{{"fMin", "0"}, {"fMax", "1"}, {"fValue", "0"}}
                           : Attributes{{"fMin", "-60"}, {"fMax", "6"}, {"fValue", "-60"}};
    range.insert(range.end(), skinAttributes.begin(), skinAttributes.end());
    return {"qwxSimpleProgress", slot.id, position, size, range, {}};
}

// The chain header: every control of the header layout, where the background draws its well.
ResourceObject chainHeaderPanel() {
    // Children follow the layout table's order. The panel's width matches the other 750-wide
    // panels.
    ResourceObject panel{"wxPanel", "IDS_CHAINHEADERPANEL", "", "750,96", {}, {}};
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout) panel.children.push_back(headerControl(slot));
    return panel;
}

// The panels of the resource file, in file order: the fixed ones, then every panel table's.
std::vector<ResourceObject> resourceTable() {
    // The harness panel is written out literally, so its knob and button sizes are fixed here
    // rather than looked up by type.
    std::vector<ResourceObject> table = {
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
              {{"fMin", "-32"},
               {"fMax", "32"},
               {"fValue", "1.5"},
               {"BITMAP_PATH", "skins"},
               {"Type", "1"},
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
        testControlsPanel(),
        testControls2Panel(),
        testGraphPanel(),
        testGainPanel(),
        emptyPanel(),
        chainHeaderPanel(),
        faceMenu(),
    };
    // Panels from panelResources are moved in after the fixed ones and keep their order.
    for (ResourceObject& panel : panelResources()) table.push_back(std::move(panel));
    return table;
}

// Indents two spaces per level and nests children one level deeper, depth-first. Empty position
// and size elements are left out. Class, name and attribute values are escaped, but position, size
// and keys are not, so keys must be valid XML element names.
void writeObject(std::string& xml, const ResourceObject& object, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    xml +=
        indent + "<object class=\"" + xmlEscaped(object.className) + "\" name=\"" + xmlEscaped(object.name) + "\">\n";
    if (!object.position.empty()) xml += indent + "  <pos>" + object.position + "</pos>\n";
    if (!object.size.empty()) xml += indent + "  <size>" + object.size + "</size>\n";
    for (const auto& [key, value] : object.attributes)
        xml += indent + "  <" + key + ">" + xmlEscaped(value) + "</" + key + ">\n";
    for (const ResourceObject& child : object.children) writeObject(xml, child, depth + 1);
    xml += indent + "</object>\n";
}

}  // namespace

void writeResourceFile(SkinOutput& out) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n";
    // Every top-level object starts at depth 1, nested inside the resource root.
    for (const ResourceObject& object : resourceTable()) writeObject(xml, object, 1);
    xml += "</resource>\n";
    out.writeText(skin::kResourceFile, xml);
}

}  // namespace tmn::skingen
