/*
 * Converts between wx images and qwxBitmap pixels and loads skin image files. Loading reads the
 * file with a byte limit and checks the dimensions its header claims against qwxBitmap::kMaxSide
 * before wx decodes it. It then converts the decoded image pixel by pixel, and every failure ends
 * in an empty bitmap. The reverse path copies pixels into a wxImage with an alpha channel and
 * makes a 32-bit wx bitmap from it.
 */
#include "gui/controls/wx_bitmap.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include "engine/log/trace_log.h"
#include "gui/pixels/image_header.h"

namespace tmn {
namespace {

// Largest skin file read; far above any image of kMaxSide, and keeps a hostile file from being read whole.
constexpr size_t kMaxImageFileBytes = 64u << 20;

bool sizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= qwxBitmap::kMaxSide && height <= qwxBitmap::kMaxSide;
}

wxImage decode(const std::string& path) {
    // A file above the limit or one that cannot be read gives an invalid image, which
    // bitmapFromImage turns into an empty bitmap.
    const auto bytes = readSmallFile(path, kMaxImageFileBytes);
    if (!bytes) return {};
    const auto header = readImageHeader(*bytes);
    // The header check keeps a small file claiming huge dimensions from being decoded into a huge
    // allocation.
    if (!header || !sizeAllowed(header->width, header->height)) return {};
    // Silences wx's own log messages while decoding; a failed load leaves the image invalid.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    return image;
}

}  // namespace

qwxBitmap bitmapFromImage(const wxImage& image) {
    // Sizes are checked again because the image need not come from decode.
    if (!image.IsOk() || !sizeAllowed(image.GetWidth(), image.GetHeight())) return {};
    qwxBitmap bitmap(image.GetWidth(), image.GetHeight());
    if (!bitmap.hasPixelData()) return bitmap;
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const bool masked = alpha == nullptr && image.HasMask();
    const unsigned char maskRed = masked ? image.GetMaskRed() : 0;
    const unsigned char maskGreen = masked ? image.GetMaskGreen() : 0;
    const unsigned char maskBlue = masked ? image.GetMaskBlue() : 0;
    // wx stores RGB packed at three bytes per pixel and alpha at one, with no row padding, so one
    // index i runs over all pixels in order.
    size_t i = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        Pixel* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x, ++i) {
            Pixel& p = row[x];
            p.red = rgb[3 * i];
            p.green = rgb[3 * i + 1];
            p.blue = rgb[3 * i + 2];
            // The mask applies only without an alpha channel: with mask colour 255,0,255, a
            // magenta pixel becomes fully transparent and all others opaque.
            if (alpha != nullptr)
                p.alpha = alpha[i];
            else if (masked && p.red == maskRed && p.green == maskGreen && p.blue == maskBlue)
                p.alpha = 0;
            else
                p.alpha = 255;
        }
    }
    return bitmap;
}

qwxBitmap loadBitmap(const std::string& path) {
    TRACE_SCOPE("qwxBitmap::qwxBitmap");
    qwxBitmap bitmap = bitmapFromImage(decode(path));
    if (bitmap.hasPixelData())
        pbLog(LogLevel::Verbose, "Image %s: %d x %d pixels. Loaded ok.", path.c_str(), bitmap.width(), bitmap.height());
    else
        pbLog(LogLevel::Verbose, "Image %s:  Failed loading.", path.c_str());
    return bitmap;
}

wxImage toWxImage(const qwxBitmap& bitmap) {
    if (!bitmap.hasPixelData()) return {};
    wxImage image(bitmap.width(), bitmap.height(), false);
    // The alpha channel is added so each pixel's alpha can be copied; the false above leaves the
    // pixels uncleared, as every one is written below.
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    size_t i = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const Pixel* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x, ++i) {
            rgb[3 * i] = row[x].red;
            rgb[3 * i + 1] = row[x].green;
            rgb[3 * i + 2] = row[x].blue;
            alpha[i] = row[x].alpha;
        }
    }
    return image;
}

wxBitmap toWxBitmap(const qwxBitmap& bitmap) {
    if (!bitmap.hasPixelData()) return {};
    // Depth 32 keeps the alpha channel in the wx bitmap.
    return wxBitmap(toWxImage(bitmap), 32);
}

}  // namespace tmn
