/*
 * Wraps a cairo ARGB32 image surface and its drawing context, shares two FreeType-backed font
 * faces that are loaded on first use, and writes finished bitmaps as PNG or JPEG. Callers draw
 * through cr(), then call toBitmap(), which flushes the surface and converts its premultiplied
 * pixels to straight alpha. The text helpers use whatever face and size useFace last set on the
 * context. The PNG and JPEG writers report failure as a false return instead of throwing.
 */
#include "tools/skingen/canvas.h"

#include <cairo-ft.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace tmn::skingen {
namespace {

// Process-wide FreeType library and two cairo faces; fonts() builds it once and never releases it,
// so the faces stay valid for every context that selects them.
struct Fonts {
    FT_Library library = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
};

// Opens face index 0 of the file and wraps it for cairo with no extra load flags; a failed open
// becomes a runtime_error naming the path.
cairo_font_face_t* loadFace(FT_Library library, const char* path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) throw std::runtime_error(std::string("cannot load font ") + path);
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

Fonts& fonts() {
    // Function-local static, so it is initialised on the first call and thread-safe; if the lambda
    // throws, the next call tries again.
    static Fonts loaded = [] {
        Fonts f;
        if (FT_Init_FreeType(&f.library) != 0) throw std::runtime_error("cannot start FreeType");
        f.regular = loadFace(f.library, TMN_DEJAVU_SANS);
        f.bold = loadFace(f.library, TMN_DEJAVU_SANS_BOLD);
        return f;
    }();
    return loaded;
}

// Rounds to the nearest value by adding half the alpha before dividing, then clamps to 255. E.g.
// channel 64, alpha 128: (64·255 + 64) / 128 = 128. With alpha 0 no colour can be recovered, so
// the result is 0.
uint8_t unpremultiply(uint32_t channel, uint32_t alpha) {
    if (alpha == 0) return 0;
    const uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Shapes get GOOD antialiasing; text gets grey antialiasing with hinting and hint metrics off,
    // so glyph positions scale smoothly with any pixel size.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // cairo copies the options into the context, so they can be destroyed straight away.
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    // The context is destroyed first because it holds a reference to the surface it draws on.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

qwxBitmap Canvas::toBitmap() const {
    // Flushing makes pending drawing reach the pixel buffer before it is read directly.
    cairo_surface_flush(surface_);
    qwxBitmap bitmap(width_, height_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // Rows are stride bytes apart, and stride can exceed 4·width. Each pixel is a
        // native-endian uint32 with alpha in the top byte.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            bitmap.at(x, y) = {unpremultiply((argb >> 16) & 0xFF, a), unpremultiply((argb >> 8) & 0xFF, a),
                               unpremultiply(argb & 0xFF, a), static_cast<uint8_t>(a)};
        }
    }
    return bitmap;
}

void useFace(cairo_t* cr, Face face, double pixelSize) {
    cairo_set_font_face(cr, face == Face::Bold ? fonts().bold : fonts().regular);
    cairo_set_font_size(cr, pixelSize);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Uses the advance, not the ink width, so trailing spaces count and centring matches how far
    // the pen moves.
    return extents.x_advance;
}

void drawLeftText(cairo_t* cr, const std::string& text, double x, double y) {
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // move_to sets the baseline, so moving it 0.36 × ascent below y brings the capitals' middle up
    // to y. E.g. ascent 10 puts the baseline 3.6 px below y.
    cairo_move_to(cr, x, y + font.ascent * 0.36);
    cairo_show_text(cr, text.c_str());
}

void drawCentredText(cairo_t* cr, const std::string& text, double x, double y) {
    drawLeftText(cr, text, x - textWidth(cr, text) / 2.0, y);
}

bool writePng(const qwxBitmap& bitmap, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng long-jumps here on any error; both structs and the file are released, and the call
    // reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, bitmap.width(), bitmap.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go to libpng unchanged, as 8-bit RGBA matching the header above.
    for (int y = 0; y < bitmap.height(); ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap.row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writeJpeg(const qwxBitmap& bitmap, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = static_cast<JDIMENSION>(bitmap.width());
    jpeg.image_height = static_cast<JDIMENSION>(bitmap.height());
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // jpeg_set_defaults must come after in_color_space is set, because the defaults it chooses
    // depend on it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 92, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    // A single RGB scanline buffer is reused for every row, and the alpha channel is dropped.
    std::vector<JSAMPLE> row(static_cast<size_t>(bitmap.width()) * 3);
    for (int y = 0; y < bitmap.height(); ++y) {
        const Pixel* in = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            row[3 * x] = in[x].red;
            row[3 * x + 1] = in[x].green;
            row[3 * x + 2] = in[x].blue;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fclose(file) == 0;
}

}  // namespace tmn::skingen
