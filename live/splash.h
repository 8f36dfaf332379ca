#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "gui/controls/pixel_source.h"
#include "gui/pixels/bitmap.h"
#include "gui/pixels/rgb.h"

class qwxFontBunch;

namespace tmn {
// The splash's clock: a monotonic time. Tests install their own to move time on; null restores the steady clock.
// GUI thread.
using SplashClock = std::chrono::milliseconds (*)();
void setSplashClock(SplashClock clock);
}  // namespace tmn

// The borderless picture window of the live host's start and About box: an image with right-aligned text lines over
// its lower part, newest at the bottom. It keeps itself in front of everything but message boxes, shows its parent
// after a delay, and closes after its lifetime or on a click. At most one splash is current; callers check
// current() before writing to it. GUI thread.
class qwxSplash : public wxFrame, public tmn::PixelSource {
public:
    static constexpr int kTimerId = 100;
    static constexpr int kTickMs = 100;

    // Builds and shows the window. showParentDelayMs -1 never shows the parent. An image that does not load ends
    // the construction: the window destroys itself and its destructor shows the parent.
    qwxSplash(wxFrame* parent, const std::string& imagePath, int showParentDelayMs, int lifetimeMs);
    ~qwxSplash() override;

    // The current splash, or null.
    static qwxSplash* current();

    // Appends the text wrapped to the window's width (dropping the oldest line from 32 on), then repaints at once.
    void addLine(const std::string& text);
    // Replaces the last line by the text, unwrapped, then repaints at once.
    void replaceLastLine(const std::string& text);
    void setTextColour(tmn::Rgb colour);

    // One timer step: raise unless a message box is open, show the parent once its delay has passed, close after the
    // lifetime. The 100 ms timer calls it.
    void tick();

    const std::vector<std::string>& lines() const { return lines_; }
    bool parentShown() const { return showParentDelayMs_ < 0; }
    const qwxBitmap* pixelBuffer() const override { return &backBuffer_; }

private:
    void render();
    void closeNow();
    long long elapsedMs() const;
    void onPaint(wxPaintEvent& event);
    void onActivate(wxActivateEvent& event);
    void onLeftDown(wxMouseEvent& event);

    wxFrame* parent_;                      // shown after the delay; not owned
    int showParentDelayMs_;                // -1 once shown or never to show
    int lifetimeMs_;                       // closes at the first tick after it
    qwxBitmap image_;                      // the picture
    qwxBitmap backBuffer_;                 // picture, frame and text as last rendered
    wxBitmap drawable_;                    // backBuffer_ ready to draw
    std::vector<std::string> lines_;       // text lines, oldest first
    tmn::Rgb textColour_{0, 0, 0};         // colour of the lines
    std::unique_ptr<qwxFontBunch> fonts_;  // text font cache
    double averageCharacterWidth_ = 0.0;   // of the text font, for the wrap
    long long startMs_ = 0;                // clock reading at construction
    std::unique_ptr<wxTimer> timer_;       // the 100 ms tick
    bool closing_ = false;                 // the lifetime has passed
};
