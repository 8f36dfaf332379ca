/*
 * Reads PNG or JPEG files through gdk-pixbuf into qwxBitmap pixels with straight alpha.
 * SkinFolder::image caches each result by file name, failures included, so each file is read, and
 * any failure reported, only once.
 */
#include "tools/userguide/skin_folder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>

namespace tmn::userguide {

std::optional<qwxBitmap> readImageFile(const std::string& path) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
        std::fprintf(stderr, "user guide: cannot read %s: %s\n", path.c_str(), error ? error->message : "unknown");
        if (error) g_error_free(error);
        return std::nullopt;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    std::optional<qwxBitmap> bitmap;
    // Accepts only 8-bit samples whose channel count matches the alpha flag (3 or 4), and sides
    // from 1 up to qwxBitmap::kMaxSide; anything else is reported and gives an empty optional.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && channels == (alpha ? 4 : 3) && width > 0 && height > 0 &&
        width <= qwxBitmap::kMaxSide && height <= qwxBitmap::kMaxSide) {
        bitmap.emplace(width, height);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < height; ++y) {
            // Rows are stride bytes apart, which can be more than width × channels, so each row's
            // start is computed from the stride and not carried on from the previous row.
            const guchar* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int x = 0; x < width; ++x, in += channels)
                bitmap->at(x, y) = {in[0], in[1], in[2], alpha ? in[3] : static_cast<guchar>(255)};
        }
    } else {
        std::fprintf(stderr, "user guide: %s is not an 8-bit RGB or RGBA image\n", path.c_str());
    }
    // The pixbuf is released on both paths; the bitmap holds its own copy of the pixels.
    g_object_unref(pixbuf);
    return bitmap;
}

const qwxBitmap* SkinFolder::image(const std::string& file) {
    auto found = read_.find(file);
    // An unreadable file is stored as an empty optional, so later calls return null without
    // reading it again.
    if (found == read_.end()) found = read_.emplace(file, readImageFile(folder_ + "/" + file)).first;
    return found->second ? &*found->second : nullptr;
}

}  // namespace tmn::userguide
