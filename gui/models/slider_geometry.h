#pragma once

namespace tmn {

// Where a slider's thumb travels and how pointer pixels map to positions, without a window.
//
// The track is the rectangle the thumb moves in. A vertical slider puts position 1 at the top, a horizontal one at
// the right. With a label, 12 pixels above the track hold the value text (and the label, horizontally) and, for a
// vertical slider, 12 below it hold the label. GUI thread.
struct SliderGeometry {
    int trackX = 0;       // left of the track
    int trackY = 0;       // top of the track
    int trackWidth = 0;   // track width
    int trackHeight = 0;  // track height
    int thumbWidth = 0;   // thumb image width; 0 without images
    int thumbHeight = 0;  // thumb image height; 0 without images
    bool vertical = false;

    // Height reserved above (and, vertically, below) a labelled track for the texts.
    static constexpr int kTextBand = 12;

    // The track of a slider of W x H pixels.
    static SliderGeometry of(int width, int height, int thumbWidth, int thumbHeight, bool vertical, bool labelled);

    // Travel length L: how far the thumb centre moves from position 0 to 1; 0 or less when the thumb fills the track.
    int travel() const;
    // Whether the thumb can be dragged: images loaded and a travel above 0.
    bool canDrag() const;
    // The pixel of the thumb centre at position p, truncated toward zero (y when vertical, x when horizontal).
    int pixelOfPosition(double p) const;
    // The position of a pointer pixel, unclamped; 0 when the travel is 0 or less.
    double positionOfPixel(int pixel) const;
    // The thumb image's offset from the track's origin at position p: clamped to the track when vertical.
    int thumbOffset(double p) const;

    struct Rect {
        int x, y, width, height;
        bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };
    // The thumb's hit rectangle at position p.
    Rect thumbRect(double p) const;
};

// The smallest height of a horizontal slider: the thumb, plus the text band when it has a label.
int sliderMinimumHeight(int thumbHeight, bool labelled);

}  // namespace tmn
