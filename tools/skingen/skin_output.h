#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/panels/tables/panel_layout.h"
#include "gui/pixels/bitmap.h"
#include "tools/skingen/theme.h"

namespace tmn::skingen {

// What the contact sheet shows of one written image.
enum class SheetKind { Plain, KnobSet, Alpha, Panel };

struct SheetEntry {
    std::string file;  // file name in the skin folder
    qwxBitmap image;   // its pixels
    FamilyId family;   // the face it sits on
    SheetKind kind;
};

// The skin folder being written and the record of every image for the contact sheet.
class SkinOutput {
public:
    explicit SkinOutput(std::string folder) : folder_(std::move(folder)) {}

    // Writes <name> (".png" or ".jpg" decides the format) and records it. Throws when writing fails.
    void write(const std::string& name, const qwxBitmap& image, FamilyId family, SheetKind kind = SheetKind::Plain);
    void writeText(const std::string& name, const std::string& text);

    const std::string& folder() const { return folder_; }
    const std::vector<SheetEntry>& entries() const { return entries_; }
    const SheetEntry* find(const std::string& file) const;

private:
    std::string folder_;
    std::vector<SheetEntry> entries_;
};

// The groups of images; each writes its files into the output.
void writeKnobs(SkinOutput& out);
void writeButtons(SkinOutput& out);
void writeSlidersMetersAndDisplays(SkinOutput& out);
void writeChainEditorPictures(SkinOutput& out);
void writeChooserFiles(SkinOutput& out);
void writeTweakPictures(SkinOutput& out);
// Every panel table's background.
void writePanelBackgrounds(SkinOutput& out);
// The live host's splash picture, tool-strip background and program icon.
void writeLiveHostFiles(SkinOutput& out);
void writeResourceFile(SkinOutput& out);
// Images of a skin by file name; null for a file the skin does not have.
using SkinImageLookup = std::function<const qwxBitmap*(const std::string& file)>;
// Draws the knob of a skin type into the rectangle of the panel, turned to the middle of its travel, over the
// panel's pixels there.
void drawKnob(qwxBitmap& panel, int type, const panels::Rectangle& at, const SkinImageLookup& images);
// A panel's background with the images of its table's controls drawn at their places, knobs at the middle of their
// travel, and the lit enable lamp and the tweak button where the panel base puts them.
qwxBitmap composedPanel(const panels::PanelSpec& spec, const qwxBitmap& background, const SkinImageLookup& images);
// The same for a written background of the output; an image that is no panel background comes back as it is.
qwxBitmap composedPanel(const SkinOutput& out, const SheetEntry& background);
// The preview of every image with its name; not part of the skin.
void writeContactSheet(const SkinOutput& out, const std::string& path);
// Every group in order, then the contact sheet. Throws when writing fails.
void writeSkin(SkinOutput& out, const std::string& contactSheetPath);

}  // namespace tmn::skingen
