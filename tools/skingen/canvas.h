#pragma once

#include <cairo.h>

#include <string>

#include "gui/pixels/bitmap.h"

namespace tmn::skingen {

// An anti-aliased cairo image surface (premultiplied ARGB) to draw one skin image on.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixels with straight alpha, converted exactly from premultiplied.
    qwxBitmap toBitmap() const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The two text faces (DejaVu Sans and DejaVu Sans Bold), loaded once from the files found at configure time, with
// fixed font options: grey anti-aliasing, no hinting, hint metrics off.
enum class Face { Regular, Bold };
void useFace(cairo_t* cr, Face face, double pixelSize);
// Draws text centred on (x, y) (horizontally at x, the middle of the capitals at y).
void drawCentredText(cairo_t* cr, const std::string& text, double x, double y);
// Draws text starting at x, with the middle of the capitals at y.
void drawLeftText(cairo_t* cr, const std::string& text, double x, double y);
double textWidth(cairo_t* cr, const std::string& text);

// Writers with fixed settings: RGBA PNG without a time chunk; RGB JPEG at fixed quality (alpha dropped).
bool writePng(const qwxBitmap& bitmap, const std::string& path);
bool writeJpeg(const qwxBitmap& bitmap, const std::string& path);

}  // namespace tmn::skingen
