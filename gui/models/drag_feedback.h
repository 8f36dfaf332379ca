#pragma once

#include "gui/pixels/bitmap.h"

namespace tmn {

// The picture of a module being dragged through the column, composed from our own buffers: a snapshot of the main
// panel taken at the press, and a work image that shows the dragged panel's background over it at the pointer. Each
// step restores the band the last step drew, draws the new one and answers the rows that changed. GUI thread.
class DragFeedback {
public:
    // Rows [top, bottom) of the work image that a step changed.
    struct Band {
        int top = 0;
        int bottom = 0;
    };

    // The snapshot of the main panel and the marker drawn over another panel's place (may be empty).
    void start(qwxBitmap snapshot, qwxBitmap marker);
    void stop();
    bool isRunning() const { return running; }

    // The dragged panel's background with its top-left corner at (x, imageTop): at 0.25 opacity while it is over
    // itself or nothing, at 0.66 over another panel, with the marker centred on it and a raised red frame.
    Band step(const qwxBitmap& dragged, int x, int imageTop, bool overAnotherPanel);

    const qwxBitmap& workImage() const { return work; }
    const qwxBitmap& snapshotImage() const { return snapshot; }

private:
    qwxBitmap snapshot;    // the main panel at the press
    qwxBitmap work;        // the snapshot with the dragged panel drawn in
    qwxBitmap marker;      // "move_here.png", or empty
    int bandTop = 0;       // first row the last step drew
    int bandBottom = 0;    // row after the last one the last step drew
    bool running = false;  // between start and stop
};

}  // namespace tmn
