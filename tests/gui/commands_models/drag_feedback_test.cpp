#include <gtest/gtest.h>

#include "gui/models/drag_feedback.h"

namespace tmn {
namespace {

qwxBitmap dragFeedbackFilled(int width, int height, Rgb colour) {
    qwxBitmap image(width, height);
    qwxBitmap::fill(image, colour, true);
    return image;
}

bool dragFeedbackRowsEqual(const qwxBitmap& a, const qwxBitmap& b, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y).red != b.at(x, y).red || a.at(x, y).green != b.at(x, y).green) return false;
    return true;
}

// Each step restores the last band from the snapshot and answers the rows that changed: the union of the old and
// the new band. Over another panel the image is stronger and framed in red.
TEST(DragFeedback, StepsRestoreTheLastBandAndAnswerTheChangedRows) {
    DragFeedback feedback;
    const qwxBitmap snapshot = dragFeedbackFilled(750, 300, {0, 0, 200});
    feedback.start(snapshot, qwxBitmap());
    const qwxBitmap dragged = dragFeedbackFilled(750, 50, {200, 200, 0});

    const DragFeedback::Band first = feedback.step(dragged, 0, 100, false);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.bottom, 300) << "the first step answers the whole picture";
    const int ownPlaceRed = feedback.workImage().at(10, 120).red;
    EXPECT_GT(ownPlaceRed, 0);

    const DragFeedback::Band second = feedback.step(dragged, 0, 130, true);
    EXPECT_EQ(second.top, 100);
    EXPECT_EQ(second.bottom, 180);
    EXPECT_TRUE(dragFeedbackRowsEqual(feedback.workImage(), snapshot, 100, 130)) << "old band restored";
    EXPECT_GT(feedback.workImage().at(10, 150).red, ownPlaceRed);
    EXPECT_GT(feedback.workImage().at(0, 150).red, feedback.workImage().at(0, 150).blue) << "red frame";
    EXPECT_TRUE(dragFeedbackRowsEqual(feedback.workImage(), snapshot, 180, 300));

    const DragFeedback::Band outside = feedback.step(dragged, 0, 280, false);
    EXPECT_EQ(outside.top, 130);
    EXPECT_EQ(outside.bottom, 300) << "clipped to the picture";
    feedback.stop();
    EXPECT_FALSE(feedback.isRunning());
    EXPECT_EQ(feedback.step(dragged, 0, 0, false).bottom, 0);
}

}  // namespace
}  // namespace tmn
