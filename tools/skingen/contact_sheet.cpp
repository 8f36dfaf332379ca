/*
 * Lays out every image a SkinOutput holds on one PNG contact sheet. Each entry is first turned
 * into a preview tile, and the tiles flow left to right into rows within 1600 px. Layout is a
 * separate first pass so the canvas height is known before drawing. Each tile is then painted with
 * its file name beneath it.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/skingen/canvas.h"
#include "tools/skingen/skin_output.h"

namespace tmn::skingen {
namespace {

constexpr int kSheetWidth = 1600;
constexpr int kGap = 12;
constexpr int kLabelHeight = 16;

// Colour components in 0..1 become bytes by truncation, e.g. 0.3 → 76.
qwxBitmap solid(int w, int h, Colour c) {
    qwxBitmap b(w, h);
    qwxBitmap::fill(
        b, {static_cast<uint8_t>(c.red * 255), static_cast<uint8_t>(c.green * 255), static_cast<uint8_t>(c.blue * 255)},
        true);
    return b;
}

qwxBitmap checkerboard(int w, int h) {
    qwxBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Adding x/6 and y/6 and taking parity alternates 6-pixel squares between grey 200 and
            // 120.
            const uint8_t v = ((x / 6 + y / 6) % 2) ? 200 : 120;
            b.at(x, y) = {v, v, v, 255};
        }
    return b;
}

// The image as the sheet shows it: knobs turned to minimum, middle and maximum on their face; images with alpha
// over their face and over a checkerboard; panels with their controls; the rest as they are.
qwxBitmap tile(const SkinOutput& out, const SheetEntry& entry) {
    const Colour face = family(entry.family).face;
    const qwxBitmap& image = entry.image;
    if (entry.kind == SheetKind::KnobSet) {
        // The suffix after "knob_rotate_" finds the companion back, overlay and shadow images; any
        // that are missing are left out of the drawing.
        const std::string n = entry.file.substr(std::string("knob_rotate_").size());
        const SheetEntry* back = out.find("knob_back_" + n);
        const SheetEntry* overlay = out.find("knob_overlay_" + n);
        const SheetEntry* shadow = out.find("knob_rotateshadow_" + n);
        // The knob side is half the rotate image's width, and each knob is drawn square.
        const int w = image.width() / 2;
        qwxBitmap row = solid(3 * w + 2 * kGap, w, face);
        for (int i = 0; i < 3; ++i) {
            qwxBitmap knob = solid(w, w, face);
            if (back) qwxBitmap::blendAll(knob, back->image, 0, 0, 1.0f);
            qwxBitmap::rotateInto(knob, image, overlay ? &overlay->image : nullptr, shadow ? &shadow->image : nullptr,
                                  4.71225f * static_cast<float>(i) / 2.0f, 1.0f);
            qwxBitmap::blendAll(row, knob, i * (w + kGap), 0, 1.0f);
        }
        return row;
    }
    if (entry.kind == SheetKind::Panel) return composedPanel(out, entry);
    if (entry.kind == SheetKind::Alpha) {
        // Dark grey fills the gap between the copy on the face and the copy on the checkerboard.
        qwxBitmap pair = solid(2 * image.width() + kGap, image.height(), {0.3, 0.3, 0.3});
        qwxBitmap onFace = solid(image.width(), image.height(), face);
        qwxBitmap::blendAll(onFace, image, 0, 0, 1.0f);
        qwxBitmap onChecks = checkerboard(image.width(), image.height());
        qwxBitmap::blendAll(onChecks, image, 0, 0, 1.0f);
        qwxBitmap::blendAll(pair, onFace, 0, 0, 1.0f);
        qwxBitmap::blendAll(pair, onChecks, image.width() + kGap, 0, 1.0f);
        return pair;
    }
    return image;
}

// Converts straight alpha to cairo's premultiplied ARGB32 by truncating, then paints the result at
// (x, y). E.g. red 200 at alpha 128 → 200·128/255 = 100.
void paint(cairo_t* cr, const qwxBitmap& image, int x, int y) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int j = 0; j < image.height(); ++j) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride);
        for (int i = 0; i < image.width(); ++i) {
            const Pixel& p = image.at(i, j);
            const uint32_t a = p.alpha;
            row[i] = a << 24 | (p.red * a / 255) << 16 | (p.green * a / 255) << 8 | (p.blue * a / 255);
        }
    }
    // Tells cairo the pixel data was written directly.
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

// Throws runtime_error if the PNG cannot be written; the first use of the font can also throw.
void writeContactSheet(const SkinOutput& out, const std::string& path) {
    struct Placed {
        const SheetEntry* entry;
        qwxBitmap image;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const SheetEntry& entry : out.entries()) {
        qwxBitmap image = tile(out, entry);
        // Narrow tiles still take 150 px, leaving room for their file names.
        const int cellWidth = std::max(image.width(), 150);
        // Wraps when the cell would pass the right margin, except for the first cell in a row, so
        // an over-wide tile gets a row of its own instead of leaving an empty row.
        if (x + cellWidth > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        // Keeps a pointer into out.entries(), which stays valid because out is not changed here.
        placed.push_back({&entry, std::move(image), x, y});
        rowHeight = std::max(rowHeight, placed.back().image.height());
        x += cellWidth + kGap;
    }
    // The height is the last row's bottom plus room for its labels and a margin.
    Canvas canvas(kSheetWidth, y + rowHeight + kLabelHeight + kGap);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.21);
    cairo_paint(cr);
    useFace(cr, Face::Regular, 10);
    for (const Placed& p : placed) {
        paint(cr, p.image, p.x, p.y);
        cairo_set_source_rgb(cr, 0.93, 0.91, 0.86);
        // Labels sit with their capitals centred 8 px below each tile.
        drawLeftText(cr, p.entry->file, p.x, p.y + p.image.height() + 8);
    }
    if (!writePng(canvas.toBitmap(), path)) throw std::runtime_error("cannot write " + path);
}

}  // namespace tmn::skingen
