// The module panels drawn from their tables: each table's resource (every control at the place the layout rule
// gives it) and its background (the family's face with a well under each control and the captions baked in).

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/chain/named_parameter_table.h"
#include "gui/panels/tables/panel_layout.h"
#include "gui/skin/skin_types.h"
#include "modules/product/module_catalogue.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/family_faces.h"
#include "tools/skingen/resource_object.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlPlacement;
using panels::ControlRow;
using panels::PanelSpec;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The skin's lamp meter (skin::kLampMeterType) that amplifier faces carry beside their name; the panels remove it.
constexpr const char* kRectifierMeter = "IDS_PROGRESS_RECTIFIER";
// The angle a knob turns through from its minimum to its maximum.
constexpr float kKnobTravel = 4.71225f;

std::string number(float value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

// The colour of the texts that panels write.
constexpr Colour kTextColour{0xED / 255.0, 0xE8 / 255.0, 0xDB / 255.0};

// A colour as "#RRGGBB".
std::string hexOf(const Colour& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(colour.red * 255 + 0.5),
                  static_cast<int>(colour.green * 255 + 0.5), static_cast<int>(colour.blue * 255 + 0.5));
    return text;
}

// The catalogue row of a table's module: every face belongs to one.
const ModuleCatalogueRow& catalogueRowOf(const char* moduleName) {
    if (const ModuleCatalogueRow* row = findCatalogueRow(moduleName)) return *row;
    throw std::runtime_error(std::string("no catalogue row for the panel table of ") + moduleName);
}

int categoryOf(const char* moduleName) { return catalogueRowOf(moduleName).category; }

// How many modules of the same category come before the module in the registry.
int positionInCategory(const char* moduleName) {
    const int category = categoryOf(moduleName);
    int position = 0;
    for (const ModuleCatalogueRow& row : moduleCatalogue()) {
        if (std::string(row.name) == moduleName) break;
        if (row.category == category) ++position;
    }
    return position;
}

// The knob's range: the table's own where it gives one, else the mappable parameter's, else 0..10.
std::pair<float, float> rangeOf(const ControlRow& row) {
    if (row.hasRange) return {row.minimum, row.maximum};
    if (const NamedParameterRow* named = findNamedParameter(row.parameterId))
        if (named->kind == 2 || named->kind == 1) return {named->minimum, named->maximum};
    return {0.0f, 10.0f};
}

bool bound(const ControlRow& row) { return row.parameterId >= 0 && row.binding != Binding::Display; }

bool isConstant(const ControlRow& row) {
    return row.binding == Binding::Constant || row.binding == Binding::ConstantOn ||
           row.binding == Binding::ConstantOff;
}

// Buttons of one constant id form a group of their own unless the table names one; a switch row joins a group only
// where the table names one.
Attributes buttonAttributes(const ControlRow& row) {
    Attributes attributes = {{"BITMAP_PATH", "skins"}, {"Type", std::to_string(panels::pictureTypeOf(row))}};
    if (row.binding == Binding::Dialog || row.binding == Binding::Action) {
        attributes.push_back({"STICKY", "0"});
        return attributes;
    }
    if (isConstant(row))
        attributes.push_back({"Group", std::to_string(row.group ? row.group : row.parameterId + 1)});
    else if (row.group)
        attributes.push_back({"Group", std::to_string(row.group)});
    attributes.push_back({"STICKY", "1"});
    return attributes;
}

ResourceObject controlObject(const ControlPlacement& placement) {
    const ControlRow& row = *placement.row;
    const std::string position = pair(placement.bounds.x, placement.bounds.y);
    const std::string size = pair(placement.bounds.width, placement.bounds.height);
    const std::string type = std::to_string(panels::pictureTypeOf(row));
    Attributes attributes;
    switch (row.kind) {
    case ControlKind::Knob: {
        const auto [minimum, maximum] = rangeOf(row);
        attributes = {{"fMin", number(minimum)},
                      {"fMax", number(maximum)},
                      {"fValue", number((minimum + maximum) / 2)},
                      {"BITMAP_PATH", "skins"},
                      {"Type", type}};
        if (row.taper >= 0.0f) attributes.insert(attributes.begin(), {"fLog", number(row.taper)});
        if (row.binding == Binding::Integer) attributes.push_back({"INTEGER_LOCKED", "1"});
        if (*row.tipFormat) attributes.push_back({"qwxToolTip", row.tipFormat});
        break;
    }
    case ControlKind::Button:
        attributes = buttonAttributes(row);
        if (*row.tipFormat) attributes.push_back({"qwxToolTip", row.tipFormat});
        break;
    case ControlKind::DropDown:
        attributes = {{"BITMAP_PATH", "skins"}, {"Type", type}, {"fg", "#EDE8DB"}, {"bg", "#1E1B19"}};
        break;
    case ControlKind::Text:
        attributes = {{"SETLABEL", row.caption}, {"fg", hexOf(kTextColour)}};
        break;
    case ControlKind::Bitmap:
        attributes = {{"BitmapFile", std::string("skins/") + row.bitmapFile}};
        break;
    case ControlKind::Graph:
        attributes = {{"BITMAP_PATH", "skins"}, {"TYPE", type}};
        break;
    case ControlKind::TextDisplay:
        attributes = {{"BITMAP_PATH", "skins"}, {"TYPE", type}, {"ROWS", "3"}};
        break;
    case ControlKind::Progress: {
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
    return {panels::controlClassName(row.kind), row.resource, position, size, attributes, {}};
}

// A caption written as a text control (the panel may remove it): letters as large as a baked caption's, centred in
// the caption's box, in the family's caption colour.
constexpr int kCaptionTextHeight = 15;
// The size a baked caption is drawn at when it fits.
constexpr double kBakedCaptionPixels = 12.0;
ResourceObject captionTextObject(const ControlPlacement& placement, const std::string& colour) {
    const panels::Rectangle& box = placement.caption;
    const int y = box.y + (box.height - kCaptionTextHeight) / 2;
    return {panels::controlClassName(ControlKind::Text),
            placement.row->captionResource,
            pair(box.x, y),
            pair(box.width, kCaptionTextHeight),
            {{"SETLABEL", placement.row->caption}, {"fg", colour}, {"BOLD", "1"}},
            {}};
}

bool hasCaptionText(const ControlPlacement& placement) {
    return *placement.row->captionResource && placement.caption.width > 0;
}

panels::Rectangle rectifierMeterBounds(const PanelSpec& spec) {
    const panels::Rectangle buttons = panels::buttonZone(spec);
    return {buttons.x - 40, (panels::kTitleBand - 12) / 2, 12, 12};
}

}  // namespace

ResourceObject panelResource(const PanelSpec& spec) {
    const panels::PanelLayout layout = panels::layoutPanel(spec);
    ResourceObject panel{"wxPanel", spec.resource, "", pair(layout.width, layout.height), {}, {}};
    const std::string captionColour = hexOf(family(familyOfCategory(categoryOf(spec.moduleName))).caption);
    for (const ControlPlacement& placement : layout.controls) panel.children.push_back(controlObject(placement));
    for (const ControlPlacement& placement : layout.controls)
        if (hasCaptionText(placement)) panel.children.push_back(captionTextObject(placement, captionColour));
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
                                   {"Type", std::to_string(skin::kLampMeterType)}},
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
    for (double size = kBakedCaptionPixels; size >= theme().captionPixels; size -= 1.0) {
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

// The enable lamp, lit, and the tweak button where the panel base places them: right-aligned at the button margin,
// one under the other from the table's enable-button row; none on a splitter part.
void drawModuleButtons(qwxBitmap& panel, const PanelSpec& spec, const SkinImageLookup& images) {
    if (panels::isSplitterPart(spec.moduleName)) return;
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

bool removedOnFace(const PanelSpec& spec, const ControlRow& row) {
    return std::any_of(spec.removedControls.begin(), spec.removedControls.end(),
                       [&](const char* removed) { return std::string(removed) == row.resource; });
}

// The layout of the controls the face shows: without those its panel removes.
panels::PanelLayout shownLayout(const PanelSpec& spec) {
    panels::PanelLayout layout = panels::layoutPanel(spec);
    std::erase_if(layout.controls,
                  [&](const ControlPlacement& placement) { return removedOnFace(spec, *placement.row); });
    return layout;
}

qwxBitmap panelBackground(const PanelSpec& spec) {
    const panels::PanelLayout layout = shownLayout(spec);
    Canvas canvas(layout.width, layout.height);
    cairo_t* cr = canvas.cr();
    const int category = categoryOf(spec.moduleName);
    unsigned seed = 0;
    for (const char* c = spec.moduleName; *c; ++c) seed = seed * 31 + static_cast<unsigned char>(*c);
    const FaceInput face{spec,
                         layout,
                         category,
                         positionInCategory(spec.moduleName),
                         catalogueRowOf(spec.moduleName).texts.shownName,
                         seed % 1000};
    drawFamilyFace(cr, face);
    drawControlWells(cr, face);
    const Colour caption = family(familyOfCategory(category)).caption;
    for (const ControlPlacement& placement : layout.controls)
        if (placement.caption.width > 0 && placement.row->kind != ControlKind::Text && !hasCaptionText(placement))
            bakeCaption(cr, placement.row->caption, placement.caption, caption);
    return canvas.toBitmap();
}

}  // namespace

std::vector<ResourceObject> panelResources(std::span<const PanelSpec* const> specs) {
    std::vector<ResourceObject> objects;
    for (const PanelSpec* spec : specs) {
        ResourceObject object = panelResource(*spec);
        const auto same = std::find_if(objects.begin(), objects.end(),
                                       [&](const ResourceObject& written) { return written.name == object.name; });
        if (same == objects.end())
            objects.push_back(std::move(object));
        else if (!(*same == object))
            throw std::runtime_error("the tables sharing " + object.name + " give different resources");
    }
    return objects;
}

std::vector<ResourceObject> panelResources() { return panelResources(panels::allPanelSpecs()); }

void writePanelBackgrounds(SkinOutput& out) {
    for (const PanelSpec* spec : panels::allPanelSpecs())
        if (!out.find(spec->background))
            out.write(spec->background, panelBackground(*spec), familyOfCategory(categoryOf(spec->moduleName)),
                      SheetKind::Panel);
}

namespace {

// The image stretched to the size, nearest pixel; a preview of a control drawn at another size.
qwxBitmap stretchedTo(const qwxBitmap& image, int width, int height) {
    qwxBitmap stretched(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            stretched.at(x, y) = image.at(x * image.width() / width, y * image.height() / height);
    return stretched;
}

// The skin image a control of the row shows at rest, or empty for none.
std::string restingImage(const ControlRow& row) {
    const std::string type = std::to_string(panels::pictureTypeOf(row));
    switch (row.kind) {
    case ControlKind::Button:
        return "pushbutton_off_" + type + ".png";
    case ControlKind::Progress:
        return "progress_min_" + type + ".png";
    case ControlKind::DropDown:
        return "graph_overlay_" + type + ".png";
    case ControlKind::Graph:
        return "graph_highlight_" + type + ".jpg";
    case ControlKind::TextDisplay:
        return "textdisplay_background_" + type + ".png";
    case ControlKind::Bitmap:
        return row.bitmapFile;
    case ControlKind::Knob:
    case ControlKind::Text:
        return "";
    }
    return "";
}

}  // namespace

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

namespace {

// The texts of the panel's text controls as they show at rest, over transparency: each text row's caption in the
// texts' colour and each caption written as a text control in the family's caption colour.
qwxBitmap textLayer(const PanelSpec& spec, const panels::PanelLayout& layout) {
    Canvas canvas(layout.width, layout.height);
    cairo_t* cr = canvas.cr();
    const Colour caption = family(familyOfCategory(categoryOf(spec.moduleName))).caption;
    for (const ControlPlacement& placement : layout.controls) {
        if (placement.row->kind == ControlKind::Text && *placement.row->caption) {
            const panels::Rectangle& at = placement.bounds;
            setColour(cr, kTextColour);
            useFace(cr, Face::Regular, at.height - 1);
            drawCentredText(cr, placement.row->caption, at.x + at.width / 2.0, at.y + at.height / 2.0);
        }
        if (hasCaptionText(placement)) {
            const panels::Rectangle& box = placement.caption;
            setColour(cr, caption);
            useFace(cr, Face::Bold, kBakedCaptionPixels);
            drawCentredText(cr, placement.row->caption, box.x + box.width / 2.0, box.y + box.height / 2.0);
        }
    }
    return canvas.toBitmap();
}

}  // namespace

qwxBitmap composedPanel(const PanelSpec& spec, const qwxBitmap& background, const SkinImageLookup& images) {
    qwxBitmap panel = background;
    for (const ControlPlacement& placement : shownLayout(spec).controls) {
        const panels::Rectangle& at = placement.bounds;
        if (placement.row->kind == ControlKind::Knob) {
            drawKnob(panel, panels::pictureTypeOf(*placement.row), at, images);
            continue;
        }
        const std::string file = restingImage(*placement.row);
        const qwxBitmap* image = file.empty() ? nullptr : images(file);
        if (!image || !image->hasPixelData()) continue;
        const bool fits = image->width() == at.width && image->height() == at.height;
        qwxBitmap::blendAll(panel, fits ? *image : stretchedTo(*image, at.width, at.height), at.x, at.y, 1.0f);
    }
    const panels::PanelLayout layout = shownLayout(spec);
    qwxBitmap::blendAll(panel, textLayer(spec, layout), 0, 0, 1.0f);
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
