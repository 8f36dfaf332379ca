/*
 * Checks panel resources against the panel tables. The first test reads the generated resource
 * file and each table's background image, then compares every drawn row's control class, button
 * and knob attributes and placement with the table. The other tests build small made-up tables,
 * run panelResource, panelResources and layoutPanel on them, and check the classes, attributes,
 * sizes, non-overlap and merging of shared resource names. The resource file is read with plain
 * text search and regular expressions, so the checks rely on the exact indentation and line order
 * the generator writes.
 */
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/panels/tables/panel_layout.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/pixels/image_header.h"
#include "gui/skin/skin_types.h"
#include "tests/tools/skin/skin_files.h"
#include "tools/skingen/resource_object.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlRow;
using panels::PanelSpec;
using panels::Rectangle;

// One control object of a panel resource as the resource file writes it.
struct WrittenControl {
    // The object's class attribute, matched against controlClassName of the row's kind.
    std::string className;
    // From the pos and size lines, as x, y, width, height.
    Rectangle bounds;
    // Everything between the size line and the object's closing line, searched for attribute tags.
    std::string body;  // its attribute lines
};

// A missing file gives empty text, so every panel lookup comes back empty.
std::string resourceFileText() {
    std::ifstream in(skinFolder() + "/" + skin::kResourceFile);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The panel's size and its controls by name, read from the resource file; an empty map when the panel is missing.
std::map<std::string, WrittenControl> writtenPanel(const std::string& xml, const std::string& name, Rectangle* size) {
    // Stays empty when the panel's head line is not found, and the caller's assertion then stops
    // that table.
    std::map<std::string, WrittenControl> controls;
    // Matches only a panel object indented by two spaces on a line of its own.
    const std::string head = "  <object class=\"wxPanel\" name=\"" + name + "\">\n";
    const size_t start = xml.find(head);
    if (start == std::string::npos) return controls;
    // The panel ends at the first two-space-indented closing line after its head; if there is
    // none, end is npos and substr takes the rest of the text.
    const size_t end = xml.find("\n  </object>\n", start);
    const std::string panel = xml.substr(start, end - start);
    std::smatch panelSize;
    // The size is read only when the panel's second line is its size; otherwise *size is left as
    // the caller set it.
    if (std::regex_search(panel, panelSize, std::regex(R"(^  <object[^\n]*\n    <size>(\d+),(\d+)</size>)")))
        *size = {0, 0, std::stoi(panelSize[1]), std::stoi(panelSize[2])};
    // A child is a four-space-indented object with pos before size; the lazy body stops at the
    // first following four-space closing tag.
    const std::regex child(
        R"re(    <object class="(\w+)" name="(\w+)">\n      <pos>(\d+),(\d+)</pos>\n      <size>(\d+),(\d+)</size>\n([\s\S]*?)    </object>)re");
    for (auto it = std::sregex_iterator(panel.begin(), panel.end(), child); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // Groups 1 to 7 are class, name, x, y, width, height and body; a repeated name keeps the
        // last object written.
        controls[m[2]] = {m[1], {std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])}, m[7]};
    }
    return controls;
}

// The three bindings that set a fixed value, whose buttons are written as a group.
bool isConstantRow(const ControlRow& row) {
    return row.binding == Binding::Constant || row.binding == Binding::ConstantOn ||
           row.binding == Binding::ConstantOff;
}

// Every table's resource exists with each row's control of the class its binding needs, the buttons sticky or
// momentary as they must be, constant groups grouped, every control on the face, clear of the enable and tweak
// buttons and of every other control, but for the rows the skin leaves out; every background is a JPEG 750 wide and as
// high as the panel.
TEST(PanelSkin, EveryTableHasItsResourceAndBackground) {
    const std::string xml = resourceFileText();
    for (const PanelSpec* spec : panels::allPanelSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        Rectangle size;
        // The table's resource name, not its module name, picks the panel out of the file.
        const std::map<std::string, WrittenControl> controls = writtenPanel(xml, spec->resource, &size);
        // A table with no written panel, or a panel with no children, stops this table's checks
        // here.
        ASSERT_FALSE(controls.empty());
        EXPECT_EQ(size.width, 750);
        const std::vector<unsigned char> bytes = fileBytes(skinFolder() + "/" + spec->background);
        const auto header = readImageHeader(bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->format, ImageHeader::Format::Jpeg);
        EXPECT_EQ(header->width, 750);
        // The background must be exactly as high as the panel the resource declares.
        EXPECT_EQ(header->height, size.height);
        // The rectifier progress control is written exactly when the table's rule is
        // DestroyedWhenPresent.
        EXPECT_EQ(controls.count("IDS_PROGRESS_RECTIFIER") == 1,
                  spec->rectifier == panels::RectifierRule::DestroyedWhenPresent);

        // The face spans the columns kFaceLeft to kFaceRight and the panel's full height.
        const Rectangle face{panels::kFaceLeft, 0, panels::kFaceRight - panels::kFaceLeft, size.height};
        const Rectangle buttons = panels::buttonZone(*spec);
        for (const auto& [name, control] : controls) {
            EXPECT_TRUE(control.bounds.inside(face)) << name;
            EXPECT_FALSE(control.bounds.overlaps(buttons)) << name;
            // Each pair is checked in both orders; a control is skipped only against itself.
            for (const auto& [other, placed] : controls)
                EXPECT_TRUE(other == name || !control.bounds.overlaps(placed.bounds)) << name << " " << other;
        }
        for (const ControlRow& row : spec->controls) {
            SCOPED_TRACE(row.resource);
            const auto found = controls.find(row.resource);
            // A row the skin leaves out must not be written at all, and its other checks are
            // skipped.
            if (!row.drawn) {
                EXPECT_EQ(found, controls.end()) << "a row the skin leaves out";
                continue;
            }
            ASSERT_NE(found, controls.end());
            EXPECT_EQ(found->second.className, panels::controlClassName(row.kind));
            const std::string& body = found->second.body;
            if (row.kind == ControlKind::Button) {
                // Dialog and Action buttons must be momentary (STICKY 0); every other button
                // binding is sticky (STICKY 1).
                const bool momentary = row.binding == Binding::Dialog || row.binding == Binding::Action;
                EXPECT_NE(body.find(momentary ? "<STICKY>0<" : "<STICKY>1<"), std::string::npos);
                // A Group tag appears exactly for constant rows and for switches with a non-zero
                // group.
                EXPECT_EQ(body.find("<Group>") != std::string::npos,
                          isConstantRow(row) || (row.group != 0 && row.binding == Binding::Switch));
            }
            // Only knobs bound to a parameter (parameterId >= 0) must be marked midiAware.
            if (row.kind == ControlKind::Knob && row.parameterId >= 0) {
                EXPECT_NE(body.find("<midiAware>1<"), std::string::npos);
            }
        }
    }
}

// One row of each control kind and binding: the generator writes each with its class, inside the face and clear of
// the buttons, and one group per constant id.
TEST(PanelSkin, GeneratorWritesEveryControlKind) {
    // The attribute checks below use row positions: 0 is the value knob, 1 the integer knob with
    // an inverted range (minimum 5, maximum 0), 2 the ungrouped switch, 3 and 4 two constants of
    // parameter 14, 5 the dialog, 8 the bitmap and 12 the grouped switch.
    static constexpr ControlRow rows[] = {
        {.resource = "IDS_KIND_KNOB",
         .kind = ControlKind::Knob,
         .binding = Binding::Value,
         .parameterId = 1,
         .taper = 3.0f},
        {.resource = "IDS_KIND_INTEGER",
         .kind = ControlKind::Knob,
         .binding = Binding::Integer,
         .parameterId = 14,
         .hasRange = true,
         .minimum = 5.0f,
         .maximum = 0.0f},
        {.resource = "IDS_KIND_SWITCH", .kind = ControlKind::Button, .binding = Binding::Switch, .parameterId = 4},
        {.resource = "IDS_KIND_CONST_A",
         .kind = ControlKind::Button,
         .binding = Binding::Constant,
         .parameterId = 14,
         .constant = 0},
        {.resource = "IDS_KIND_CONST_B",
         .kind = ControlKind::Button,
         .binding = Binding::Constant,
         .parameterId = 14,
         .constant = 1},
        {.resource = "IDS_KIND_DIALOG", .kind = ControlKind::Button, .binding = Binding::Dialog},
        {.resource = "IDS_KIND_DROPDOWN",
         .kind = ControlKind::DropDown,
         .binding = Binding::Integer,
         .parameterId = 14},
        {.resource = "IDS_KIND_TEXT", .kind = ControlKind::Text, .binding = Binding::Display, .caption = "Text"},
        {.resource = "IDS_KIND_BITMAP",
         .kind = ControlKind::Bitmap,
         .binding = Binding::Display,
         .bitmapFile = "amp_01_logo.jpg"},
        {.resource = "IDS_KIND_GRAPH", .kind = ControlKind::Graph, .binding = Binding::Display},
        {.resource = "IDS_KIND_TEXT_DISPLAY", .kind = ControlKind::TextDisplay, .binding = Binding::Display},
        {.resource = "IDS_KIND_PROGRESS", .kind = ControlKind::Progress, .binding = Binding::Display},
        {.resource = "IDS_KIND_SWITCH_GROUPED",
         .kind = ControlKind::Button,
         .binding = Binding::Switch,
         .parameterId = 5,
         .group = 7},
    };
    // An empty tweak list and an endColumn of 0, so only the rows above shape the layout.
    const PanelSpec spec{.moduleName = "utl_tube",
                         .className = "utl_tube_gui",
                         .resource = "IDS_KINDS_GUI",
                         .background = "kinds_background.jpg",
                         .controls = rows,
                         .tweaks = {},
                         .endColumn = 0};
    const skingen::ResourceObject panel = skingen::panelResource(spec);
    // One child per row in row order, which lets the loop and the attribute checks index children
    // by row.
    ASSERT_EQ(panel.children.size(), std::size(rows));
    const panels::PanelLayout layout = panels::layoutPanel(spec);
    // The written size is "width,height": 750 wide and as high as the layout.
    EXPECT_EQ(panel.size, "750," + std::to_string(layout.height));
    const Rectangle face{panels::kFaceLeft, 0, panels::kFaceRight - panels::kFaceLeft, layout.height};
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].resource);
        EXPECT_EQ(panel.children[k].name, rows[k].resource);
        EXPECT_EQ(panel.children[k].className, panels::controlClassName(rows[k].kind));
        const Rectangle bounds = layout.controls[k].bounds;
        EXPECT_TRUE(bounds.inside(face));
        EXPECT_FALSE(bounds.overlaps(panels::buttonZone(spec)));
        // Compares only against earlier controls, so each pair is checked once.
        for (size_t other = 0; other < k; ++other) EXPECT_FALSE(bounds.overlaps(layout.controls[other].bounds));
    }
    // "-" stands for an attribute the child does not have; the first match by name is returned.
    const auto attribute = [&](size_t child, const std::string& key) {
        for (const auto& [name, value] : panel.children[child].attributes)
            if (name == key) return value;
        return std::string("-");
    };
    // The row's minimum is written as given, even though it is above its maximum.
    EXPECT_EQ(attribute(1, "fMin"), "5") << "the table's range, inverted";
    EXPECT_EQ(attribute(1, "INTEGER_LOCKED"), "1");
    // Row 0 gives no range, yet its maximum is written as 10.
    EXPECT_EQ(attribute(0, "fMax"), "10") << "the mappable table's range";
    EXPECT_EQ(attribute(0, "fLog"), "3") << "the table's taper";
    EXPECT_EQ(attribute(1, "fLog"), "-") << "linear";
    // Both constant rows bind parameter 14 and must share one group value.
    EXPECT_EQ(attribute(3, "Group"), attribute(4, "Group"));
    EXPECT_EQ(attribute(5, "STICKY"), "0");
    EXPECT_EQ(attribute(5, "midiAware"), "-") << "a dialog row is not mappable";
    // The bitmap file name is written with the "skins/" folder in front.
    EXPECT_EQ(attribute(8, "BitmapFile"), "skins/amp_01_logo.jpg");
    EXPECT_EQ(attribute(2, "Group"), "-") << "a switch without a group";
    EXPECT_EQ(attribute(12, "Group"), "7") << "a switch with its table's group";
    EXPECT_EQ(attribute(12, "STICKY"), "1");
}

// Returns an empty string when no child has the name, which never equals an expected size.
std::string writtenSize(const skingen::ResourceObject& panel, const std::string& name) {
    for (const skingen::ResourceObject& child : panel.children)
        if (child.name == name) return child.size;
    return "";
}

// A row's size sizes drop-downs, texts, bitmaps, graphs and text displays; knobs, buttons and meters keep their
// images' sizes. Sized rows, among them one of the largest, are placed inside the face, clear of the buttons and of
// each other, on as many rows as they need.
TEST(PanelSkin, RowSizesSizeTheControlsThatTakeThem) {
    // Every row carries a width or height, but only drop-downs, texts, bitmaps and graphs use it;
    // the last graph has none and keeps a default.
    static constexpr ControlRow rows[] = {
        {.resource = "IDS_SIZED_LIST",
         .kind = ControlKind::DropDown,
         .binding = Binding::Integer,
         .parameterId = 14,
         .width = 420},
        {.resource = "IDS_SIZED_STRIP",
         .kind = ControlKind::Bitmap,
         .binding = Binding::Display,
         .bitmapFile = "amp_01_logo.jpg",
         .width = 300,
         .height = 40},
        {.resource = "IDS_SIZED_SCALE",
         .kind = ControlKind::Bitmap,
         .binding = Binding::Display,
         .bitmapFile = "amp_01_logo.jpg",
         .width = 200,
         .height = 110},
        {.resource = "IDS_SIZED_GRAPH",
         .kind = ControlKind::Graph,
         .binding = Binding::Display,
         .width = 600,
         .height = 160},
        {.resource = "IDS_SIZED_TEXT",
         .kind = ControlKind::Text,
         .binding = Binding::Display,
         .caption = "A",
         .width = 60},
        {.resource = "IDS_UNSIZED_KNOB",
         .kind = ControlKind::Knob,
         .binding = Binding::Value,
         .parameterId = 1,
         .width = 90,
         .height = 90},
        {.resource = "IDS_UNSIZED_BUTTON",
         .kind = ControlKind::Button,
         .binding = Binding::Switch,
         .parameterId = 4,
         .width = 90},
        {.resource = "IDS_UNSIZED_METER", .kind = ControlKind::Progress, .binding = Binding::Display, .height = 30},
        {.resource = "IDS_DEFAULT_GRAPH", .kind = ControlKind::Graph, .binding = Binding::Display},
    };
    const PanelSpec spec{.moduleName = "utl_tuner",
                         .className = "utl_tuner_gui",
                         .resource = "IDS_SIZED_GUI",
                         .background = "sized_background.jpg",
                         .controls = rows,
                         .tweaks = {},
                         .endColumn = 0};
    const skingen::ResourceObject panel = skingen::panelResource(spec);
    // The list takes 420 wide but keeps 22 high, and the text 60 wide by 16. The knob stays 48×48
    // despite asking for 90×90, the button 24×36 and the meter 120×8; the unsized graph gets
    // 280×140.
    const std::pair<const char*, const char*> sizes[] = {
        {"IDS_SIZED_LIST", "420,22"},    {"IDS_SIZED_STRIP", "300,40"},  {"IDS_SIZED_SCALE", "200,110"},
        {"IDS_SIZED_GRAPH", "600,160"},  {"IDS_SIZED_TEXT", "60,16"},    {"IDS_UNSIZED_KNOB", "48,48"},
        {"IDS_UNSIZED_BUTTON", "24,36"}, {"IDS_UNSIZED_METER", "120,8"}, {"IDS_DEFAULT_GRAPH", "280,140"},
    };
    for (const auto& [name, size] : sizes) EXPECT_EQ(writtenSize(panel, name), size) << name;
    const panels::PanelLayout layout = panels::layoutPanel(spec);
    EXPECT_EQ(panel.size, "750," + std::to_string(layout.height));
    const Rectangle face{panels::kFaceLeft, 0, panels::kFaceRight - panels::kFaceLeft, layout.height};
    // Indexes rows by layout position, so the layout must keep the table's row order.
    for (size_t k = 0; k < layout.controls.size(); ++k) {
        SCOPED_TRACE(rows[k].resource);
        const Rectangle bounds = layout.controls[k].bounds;
        EXPECT_TRUE(bounds.inside(face));
        EXPECT_FALSE(bounds.overlaps(panels::buttonZone(spec)));
        for (size_t other = 0; other < k; ++other) {
            EXPECT_FALSE(bounds.overlaps(layout.controls[other].bounds)) << rows[other].resource;
            // A control's caption must also stay clear of every earlier control's bounds.
            EXPECT_FALSE(layout.controls[k].caption.overlaps(layout.controls[other].bounds)) << rows[other].resource;
        }
    }
}

// Tables that share a resource name give it once; tables that would give it differently stop the generator.
TEST(PanelSkin, ASharedResourceIsWrittenOnce) {
    static constexpr ControlRow knobRows[] = {
        {.resource = "IDS_SHARED_KNOB", .kind = ControlKind::Knob, .binding = Binding::Value, .parameterId = 1}};
    static constexpr ControlRow otherRows[] = {
        {.resource = "IDS_OTHER_KNOB", .kind = ControlKind::Knob, .binding = Binding::Value, .parameterId = 2}};
    // Builds tables that differ only in module, resource and rows; the background name follows the
    // module.
    const auto table = [](const char* module, const char* resource, std::span<const ControlRow> rows) {
        return PanelSpec{.moduleName = module,
                         .className = "shared_gui",
                         .resource = resource,
                         .background = std::string(module) + "_background.jpg",
                         .controls = rows,
                         .tweaks = {},
                         .endColumn = 0};
    };
    const PanelSpec first = table("delay", "IDS_SHARED_GUI", knobRows);
    const PanelSpec second = table("delay2", "IDS_SHARED_GUI", knobRows);
    const PanelSpec own = table("stereo_delay", "IDS_OWN_GUI", knobRows);
    const PanelSpec differing = table("delay2", "IDS_SHARED_GUI", otherRows);
    // Two tables named IDS_SHARED_GUI with the same rows and one with its own name, given in the
    // order first, own, second.
    const PanelSpec* shared[] = {&first, &own, &second};
    const std::vector<skingen::ResourceObject> objects = skingen::panelResources(shared);
    // The shared resource is written once, at the position of its first table, and the own
    // resource after it; the second shared table adds nothing.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].name, "IDS_SHARED_GUI");
    EXPECT_EQ(objects[1].name, "IDS_OWN_GUI");
    // The same resource name with different rows makes panelResources throw std::runtime_error.
    const PanelSpec* clashing[] = {&first, &differing};
    EXPECT_THROW(skingen::panelResources(clashing), std::runtime_error);
}

}  // namespace
}  // namespace tmn::test
