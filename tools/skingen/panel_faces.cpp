// The module panels drawn from their tables: each table's resource (every control at the place the layout rule
// gives it) and its background (the family's face with a well under each control and the captions baked in).

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chain/module_registry_table.h"
#include "engine/chain/named_parameter_table.h"
#include "gui/panels/tables/panel_layout.h"
#include "gui/skin/skin_types.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/module_texts.h"
#include "tools/skingen/resource_object.h"
#include "tools/skingen/shapes.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlPlacement;
using panels::ControlRow;
using panels::PanelSpec;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The skin's lamp meter that amplifier faces carry beside their name; the panels remove it.
constexpr const char* kRectifierMeter = "IDS_PROGRESS_RECTIFIER";
constexpr int kRectifierMeterType = 2;
// The angle a knob turns through from its minimum to its maximum.
constexpr float kKnobTravel = 4.71225f;

std::string number(float value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

int categoryOf(const char* moduleName) {
    for (const ModuleRegistryRow& row : kModuleRegistryTable)
        if (std::string(row.name) == moduleName) return row.category;
    return 6;
}

// The knob's range: the table's own where it gives one, else the mappable parameter's, else 0..10.
std::pair<float, float> rangeOf(const ControlRow& row) {
    if (row.hasRange) return {row.minimum, row.maximum};
    if (const NamedParameterRow* named = findNamedParameter(row.parameterId))
        if (named->kind == 2 || named->kind == 1) return {named->minimum, named->maximum};
    return {0.0f, 10.0f};
}

bool bound(const ControlRow& row) { return row.parameterId >= 0 && row.binding != Binding::Display; }

Attributes buttonAttributes(const ControlRow& row) {
    Attributes attributes = {{"BITMAP_PATH", "skins"}, {"Type", std::to_string(panels::pictureTypeOf(row))}};
    switch (row.binding) {
    case Binding::Constant:
    case Binding::ConstantOn:
    case Binding::ConstantOff:
        attributes.push_back({"Group", std::to_string(row.group ? row.group : row.parameterId + 1)});
        attributes.push_back({"STICKY", "1"});
        break;
    case Binding::Dialog:
    case Binding::Action:
        attributes.push_back({"STICKY", "0"});
        break;
    default:
        attributes.push_back({"STICKY", "1"});
        break;
    }
    return attributes;
}

ResourceObject controlObject(const ControlPlacement& placement) {
    const ControlRow& row = *placement.row;
    const std::string position = pair(placement.bounds.x, placement.bounds.y);
    const std::string size = pair(placement.bounds.width, placement.bounds.height);
    const std::string type = std::to_string(panels::pictureTypeOf(row));
    Attributes attributes;
    std::string className;
    switch (row.kind) {
    case ControlKind::Knob: {
        className = "qwxKnob";
        const auto [minimum, maximum] = rangeOf(row);
        attributes = {{"fMin", number(minimum)},
                      {"fMax", number(maximum)},
                      {"fValue", number((minimum + maximum) / 2)},
                      {"BITMAP_PATH", "skins"},
                      {"Type", type}};
        if (row.binding == Binding::Integer) attributes.push_back({"INTEGER_LOCKED", "1"});
        if (*row.tipFormat) attributes.push_back({"qwxToolTip", row.tipFormat});
        break;
    }
    case ControlKind::Button:
        className = "qwxPushButton";
        attributes = buttonAttributes(row);
        if (*row.tipFormat) attributes.push_back({"qwxToolTip", row.tipFormat});
        break;
    case ControlKind::DropDown:
        className = "qwxDropDown";
        attributes = {{"BITMAP_PATH", "skins"}, {"Type", type}, {"fg", "#EDE8DB"}, {"bg", "#1E1B19"}};
        break;
    case ControlKind::Text:
        className = "qwxStaticText";
        attributes = {{"SETLABEL", row.caption}, {"fg", "#EDE8DB"}};
        break;
    case ControlKind::Bitmap:
        className = "qwxStaticBitmap";
        attributes = {{"BitmapFile", std::string("skins/") + row.bitmapFile}};
        break;
    case ControlKind::Graph:
        className = "qwxGraph";
        attributes = {{"BITMAP_PATH", "skins"}, {"TYPE", type}};
        break;
    case ControlKind::TextDisplay:
        className = "qwxTextDisplay";
        attributes = {{"BITMAP_PATH", "skins"}, {"TYPE", type}, {"ROWS", "3"}};
        break;
    case ControlKind::Progress: {
        className = "qwxSimpleProgress";
        const auto [minimum, maximum] = row.hasRange ? std::pair{row.minimum, row.maximum} : std::pair{-60.0f, 0.0f};
        attributes = {{"fMin", number(minimum)},
                      {"fMax", number(maximum)},
                      {"fValue", number(minimum)},
                      {"BITMAP_PATH", "skins"},
                      {"Type", type}};
        break;
    }
    }
    if (bound(row) && (row.kind == ControlKind::Knob || row.kind == ControlKind::Button))
        attributes.push_back({"midiAware", "1"});
    return {className, row.resource, position, size, attributes, {}};
}

panels::Rectangle rectifierMeterBounds(const PanelSpec& spec) {
    const panels::Rectangle buttons = panels::buttonZone(spec);
    return {buttons.x - 40, (panels::kTitleBand - 12) / 2, 12, 12};
}

}  // namespace

ResourceObject panelResource(const PanelSpec& spec) {
    const panels::PanelLayout layout = panels::layoutPanel(spec);
    ResourceObject panel{"wxPanel", spec.resource, "", pair(layout.width, layout.height), {}, {}};
    for (const ControlPlacement& placement : layout.controls) panel.children.push_back(controlObject(placement));
    if (spec.rectifier == panels::RectifierRule::DestroyedWhenPresent) {
        const panels::Rectangle meter = rectifierMeterBounds(spec);
        panel.children.push_back({"qwxSimpleProgress",
                                  kRectifierMeter,
                                  pair(meter.x, meter.y),
                                  pair(meter.width, meter.height),
                                  {{"fMin", "0"},
                                   {"fMax", "1"},
                                   {"fValue", "0"},
                                   {"BITMAP_PATH", "skins"},
                                   {"Type", std::to_string(kRectifierMeterType)}},
                                  {}});
    }
    return panel;
}

namespace {

// Writes the caption in the box, shrinking it down to the caption size and otherwise splitting it in two lines.
void bakeCaption(cairo_t* cr, const std::string& text, const panels::Rectangle& box, Colour colour) {
    setColour(cr, colour);
    const double cx = box.x + box.width / 2.0;
    const double cy = box.y + box.height / 2.0;
    for (double size = 12.0; size >= theme().captionPixels; size -= 1.0) {
        useFace(cr, Face::Bold, size);
        if (textWidth(cr, text) <= box.width) {
            drawCentredText(cr, text, cx, cy);
            return;
        }
    }
    const size_t space = text.find(' ');
    useFace(cr, Face::Bold, theme().captionPixels);
    drawCentredText(cr, text.substr(0, space), cx, cy - 5);
    if (space != std::string::npos) drawCentredText(cr, text.substr(space + 1), cx, cy + 7);
}

// Ten tick marks round a knob's well, from the lowest to the highest position.
void knobScale(cairo_t* cr, const panels::Rectangle& bounds, Colour colour) {
    const double cx = bounds.x + bounds.width / 2.0;
    const double cy = bounds.y + bounds.height / 2.0;
    const double inner = bounds.width / 2.0 + 4;
    const double outer = inner + 4;
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, colour, 0.75);
    for (int tick = 0; tick <= 10; ++tick) {
        const double angle = M_PI * (0.75 + 1.5 * tick / 10.0);
        cairo_move_to(cr, cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        cairo_line_to(cr, cx + outer * std::cos(angle), cy + outer * std::sin(angle));
    }
    cairo_stroke(cr);
}

// The well a control sits in: a dark ring under knobs, a sunken field under the others.
void controlWell(cairo_t* cr, const ControlPlacement& placement, const Family& look) {
    const panels::Rectangle& b = placement.bounds;
    switch (placement.row->kind) {
    case ControlKind::Knob:
        knobScale(cr, b, look.caption);
        cairo_arc(cr, b.x + b.width / 2.0, b.y + b.height / 2.0, b.width / 2.0 + 2, 0, 2 * M_PI);
        setColour(cr, mix(look.face, {0, 0, 0}, 0.55));
        cairo_fill(cr);
        break;
    case ControlKind::Text:
    case ControlKind::Bitmap:
        break;
    default:
        well(cr, b.x - 2, b.y - 2, b.width + 4, b.height + 4, 3, look.face);
        break;
    }
}

// An amplifier face: tolex grip zones at both ends, a lit plate between, the name on the plate's top band and a
// thin accent line under it.
void ampFace(cairo_t* cr, const PanelSpec& spec, int width, int height, const Family& look, unsigned seed) {
    litPlate(cr, 0, 0, width, height, 4, look.trim, {0.02, 0.02, 0.02});
    texture(cr, 0, 0, width, height, seed, 0.28);
    litPlate(cr, panels::kFaceLeft - 4, 5, panels::kFaceRight - panels::kFaceLeft + 8, height - 10, 3, look.face,
             look.faceDark);
    texture(cr, panels::kFaceLeft - 4, 5, panels::kFaceRight - panels::kFaceLeft + 8, height - 10, seed + 1, 0.06);
    for (double x : {panels::kFaceLeft / 2.0, width - panels::kFaceLeft / 2.0})
        for (double y : {14.0, height - 14.0}) screw(cr, x, y, 4, 0.4 + seed % 7 * 0.1);
    setColour(cr, look.caption);
    useFace(cr, Face::Bold, 15);
    drawLeftText(cr, moduleText(spec.moduleName).displayName, panels::kFaceLeft + 12, panels::kTitleBand / 2.0 + 4);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, look.accent, 0.7);
    cairo_move_to(cr, panels::kFaceLeft + 12, panels::kTitleBand + 4.5);
    cairo_line_to(cr, panels::buttonZone(spec).x - 60, panels::kTitleBand + 4.5);
    cairo_stroke(cr);
}

// Every other family: its face as one lit plate with the name.
void plainFace(cairo_t* cr, const PanelSpec& spec, int width, int height, const Family& look, unsigned seed) {
    litPlate(cr, 0, 0, width, height, 4, look.face, look.faceDark);
    texture(cr, 0, 0, width, height, seed, 0.08);
    setColour(cr, look.caption);
    useFace(cr, Face::Bold, 14);
    drawLeftText(cr, moduleText(spec.moduleName).displayName, panels::kFaceLeft + 12, panels::kTitleBand / 2.0 + 4);
}

// The enable lamp, lit, and the tweak button where the panel base places them: right-aligned at the button margin,
// one under the other from the table's enable-button row.
void drawModuleButtons(qwxBitmap& panel, const PanelSpec& spec, const SkinImageLookup& images) {
    std::vector<std::string> buttons = {"pushbutton_on_" + std::to_string(skin::kEnableLampButton) + ".png"};
    if (spec.hasTweakComponents) buttons.push_back("pushbutton_off_" + std::to_string(skin::kTweakButton) + ".png");
    int y = spec.enableButtonY;
    for (const std::string& file : buttons) {
        const qwxBitmap* image = images(file);
        if (!image) continue;
        qwxBitmap::blendAll(panel, *image, panel.width() - image->width() - panels::kButtonRightMargin, y, 1.0f);
        y += image->height();
    }
}

qwxBitmap panelBackground(const PanelSpec& spec) {
    const panels::PanelLayout layout = panels::layoutPanel(spec);
    Canvas canvas(layout.width, layout.height);
    cairo_t* cr = canvas.cr();
    const int category = categoryOf(spec.moduleName);
    const FamilyId familyId = familyOfCategory(category);
    const Family& look = family(familyId);
    unsigned seed = 0;
    for (const char* c = spec.moduleName; *c; ++c) seed = seed * 31 + static_cast<unsigned char>(*c);
    if (familyId == FamilyId::Amp)
        ampFace(cr, spec, layout.width, layout.height, look, seed % 1000);
    else
        plainFace(cr, spec, layout.width, layout.height, look, seed % 1000);
    for (const ControlPlacement& placement : layout.controls) {
        controlWell(cr, placement, look);
        if (placement.caption.width > 0 && placement.row->kind != ControlKind::Text)
            bakeCaption(cr, placement.row->caption, placement.caption, look.caption);
    }
    return canvas.toBitmap();
}

}  // namespace

std::vector<ResourceObject> panelResources() {
    std::vector<ResourceObject> objects;
    for (const PanelSpec* spec : panels::allPanelSpecs()) objects.push_back(panelResource(*spec));
    return objects;
}

void writePanelBackgrounds(SkinOutput& out) {
    for (const PanelSpec* spec : panels::allPanelSpecs())
        out.write(spec->background, panelBackground(*spec), familyOfCategory(categoryOf(spec->moduleName)),
                  SheetKind::Panel);
}

void drawKnob(qwxBitmap& panel, int type, const panels::Rectangle& at, const SkinImageLookup& images) {
    const std::string n = std::to_string(type);
    const qwxBitmap* rotating = images("knob_rotate_" + n + ".png");
    if (!rotating) return;
    qwxBitmap knob(at.width, at.height);
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x) knob.at(x, y) = panel.at(at.x + x, at.y + y);
    if (const qwxBitmap* back = images("knob_back_" + n + ".png")) qwxBitmap::blendAll(knob, *back, 0, 0, 1.0f);
    qwxBitmap::rotateInto(knob, *rotating, images("knob_overlay_" + n + ".png"),
                          images("knob_rotateshadow_" + n + ".png"), kKnobTravel / 2, 1.0f);
    qwxBitmap::blendAll(panel, knob, at.x, at.y, 1.0f);
}

qwxBitmap composedPanel(const PanelSpec& spec, const qwxBitmap& background, const SkinImageLookup& images) {
    qwxBitmap panel = background;
    for (const ControlPlacement& placement : panels::layoutPanel(spec).controls) {
        const std::string type = std::to_string(panels::pictureTypeOf(*placement.row));
        const panels::Rectangle& at = placement.bounds;
        if (placement.row->kind == ControlKind::Knob) {
            drawKnob(panel, panels::pictureTypeOf(*placement.row), at, images);
            continue;
        }
        const char* stem = placement.row->kind == ControlKind::Button     ? "pushbutton_off_"
                           : placement.row->kind == ControlKind::Progress ? "progress_min_"
                                                                          : nullptr;
        if (!stem) continue;
        if (const qwxBitmap* image = images(stem + type + ".png")) qwxBitmap::blendAll(panel, *image, at.x, at.y, 1.0f);
    }
    drawModuleButtons(panel, spec, images);
    return panel;
}

qwxBitmap composedPanel(const SkinOutput& out, const SheetEntry& background) {
    for (const PanelSpec* spec : panels::allPanelSpecs())
        if (spec->background == background.file)
            return composedPanel(*spec, background.image, [&out](const std::string& file) -> const qwxBitmap* {
                const SheetEntry* entry = out.find(file);
                return entry ? &entry->image : nullptr;
            });
    return background.image;
}

}  // namespace tmn::skingen
