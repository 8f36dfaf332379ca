#pragma once

#include <cairo.h>

#include <memory>

#include "gui/pixels/bitmap.h"

namespace tmn::userguide {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// The bitmap as a cairo image surface (premultiplied ARGB).
SurfacePtr imageSurface(const qwxBitmap& bitmap);

// Paints the surface with its top-left corner at (x, y), scaled to the width given.
void paintImage(cairo_t* cr, cairo_surface_t* surface, double x, double y, double width);

// Height of the surface when scaled to the width given.
double scaledHeight(cairo_surface_t* surface, double width);

}  // namespace tmn::userguide
