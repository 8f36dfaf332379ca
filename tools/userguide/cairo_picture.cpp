/*
 * Turns qwxBitmap pixels into cairo image surfaces and paints them scaled to a given width,
 * keeping the aspect ratio.
 */
#include "tools/userguide/cairo_picture.h"

#include <cstdint>

namespace tmn::userguide {
namespace {

uint32_t premultiplied(const tmn::Pixel& pixel) {
    // Each colour channel is scaled by alpha/255 and rounded to nearest by the +127: red 200 at
    // alpha 128 becomes 100.
    const auto scale = [&pixel](uint8_t channel) -> uint32_t { return (channel * pixel.alpha + 127) / 255; };
    return static_cast<uint32_t>(pixel.alpha) << 24 | scale(pixel.red) << 16 | scale(pixel.green) << 8 |
           scale(pixel.blue);
}

}  // namespace

SurfacePtr imageSurface(const qwxBitmap& bitmap) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height()));
    // Cairo needs a flush before its pixel data is written directly, and a mark_dirty after, so it
    // drops any cached copy.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // Data is null when the surface could not be created, and the loop then writes nothing. Rows
    // are addressed by stride because they may be padded past width * 4 bytes.
    for (int y = 0; data && y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        for (int x = 0; x < bitmap.width(); ++x) row[x] = premultiplied(bitmap.at(x, y));
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

double scaledHeight(cairo_surface_t* surface, double width) {
    const int pixelsWide = cairo_image_surface_get_width(surface);
    // A 400 by 300 surface at width 200 is 150 high; a surface with no width gives 0.
    return pixelsWide > 0 ? width * cairo_image_surface_get_height(surface) / pixelsWide : 0;
}

void paintImage(cairo_t* cr, cairo_surface_t* surface, double x, double y, double width) {
    const int pixelsWide = cairo_image_surface_get_width(surface);
    if (pixelsWide <= 0) return;
    const double scale = width / pixelsWide;
    // Save and restore keep the translation, scale and source from leaking into the caller's
    // context.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace tmn::userguide
