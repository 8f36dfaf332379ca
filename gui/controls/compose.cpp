/*
 * Composes a window's picture from its PixelSource buffers without asking the toolkit to paint
 * anything. The window's own buffer is copied and made opaque, then pasteChildren walks the tree
 * depth first and blends each shown, non-top-level child's opaque copy at its accumulated offset.
 */
#include "gui/controls/compose.h"

#include "gui/controls/pixel_source.h"

namespace tmn {
namespace {

const qwxBitmap* bufferOf(wxWindow& window) {
    const auto* source = dynamic_cast<const PixelSource*>(&window);
    const qwxBitmap* buffer = source ? source->pixelBuffer() : nullptr;
    // A buffer without pixel data counts as no buffer at all.
    return buffer && buffer->hasPixelData() ? buffer : nullptr;
}

void pasteChildren(qwxBitmap& image, wxWindow& window, wxPoint origin) {
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        const wxPoint at = origin + child->GetPosition();
        if (const qwxBitmap* buffer = bufferOf(*child)) {
            qwxBitmap opaque = *buffer;
            qwxBitmap::makeOpaque(opaque);
            qwxBitmap::blend(image, opaque, at.x, at.y, opaque.width(), opaque.height(), 0, 0, 1.0f);
        }
        // Children without a buffer are still walked, so their own children land at the right
        // offset.
        pasteChildren(image, *child, at);
    }
}

}  // namespace

qwxBitmap composeFromBuffers(wxWindow& window) {
    const qwxBitmap* own = bufferOf(window);
    if (!own) return {};
    qwxBitmap image = *own;
    qwxBitmap::makeOpaque(image);
    pasteChildren(image, window, wxPoint(0, 0));
    return image;
}

}  // namespace tmn
