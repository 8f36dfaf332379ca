/*
 * Composes the drag picture in three steps. It restores the rows the last step drew from the
 * snapshot, then blends the dragged panel over them. Over another panel it also draws the marker
 * and a red frame. The band from bandTop to bandBottom carries each step over to the next. start
 * must run before step does anything, and stop empties all three images.
 */
#include "gui/models/drag_feedback.h"

#include <algorithm>
#include <utility>

namespace tmn {
namespace {

constexpr float kOverOwnPlaceOpacity = 0.25f;
constexpr float kOverAnotherPanelOpacity = 0.66f;
constexpr int kFrameWidth = 749;
constexpr Rgb kFrameColour{255, 0, 0};

}  // namespace

void DragFeedback::start(qwxBitmap taken, qwxBitmap moveMarker) {
    snapshot = std::move(taken);
    work = snapshot;
    marker = std::move(moveMarker);
    bandTop = 0;
    // The first band covers the whole snapshot, so the first step restores every row of the work
    // image.
    bandBottom = snapshot.height();
    running = true;
}

void DragFeedback::stop() {
    snapshot = qwxBitmap();
    work = qwxBitmap();
    marker = qwxBitmap();
    running = false;
}

DragFeedback::Band DragFeedback::step(const qwxBitmap& dragged, int x, int imageTop, bool overAnotherPanel) {
    if (!running || !work.hasPixelData()) return {};
    const int height = work.height();
    // The old band is clamped to the image, so a band that was drawn partly off the image restores
    // only its visible rows.
    const int restoreTop = std::clamp(bandTop, 0, height);
    const int restoreBottom = std::clamp(bandBottom, 0, height);
    if (restoreBottom > restoreTop)
        qwxBitmap::paste(work, snapshot, restoreTop, work.width(), restoreBottom - restoreTop, restoreTop);

    const int imageBottom = imageTop + dragged.height();
    qwxBitmap::blendAll(work, dragged, x, imageTop, overAnotherPanel ? kOverAnotherPanelOpacity : kOverOwnPlaceOpacity);
    if (overAnotherPanel) {
        if (marker.hasPixelData())
            qwxBitmap::blendAll(work, marker, x + (dragged.width() - marker.width()) / 2,
                                imageTop + (dragged.height() - marker.height()) / 2, 1.0f);
        qwxBitmap::drawShaded(0, imageTop, kFrameWidth, dragged.height(), work, false, kFrameColour);
    }
    // The changed rows join the old band and the new one. Example: old rows 100..150 and new rows
    // 120..170 give 100..170, clamped to the image height.
    const Band changed{std::clamp(std::min(bandTop, imageTop), 0, height),
                       std::clamp(std::max(bandBottom, imageBottom), 0, height)};
    bandTop = imageTop;
    bandBottom = imageBottom;
    return changed;
}

}  // namespace tmn
