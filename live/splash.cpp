/*
 * Shows a borderless, always-on-top frame with an image and text lines drawn in its bottom right
 * corner, newest lowest. The newest splash becomes current, and current() returns null once it
 * closes. Each timer tick raises it unless a message box is open, shows the parent once its delay
 * passes and closes it after its lifetime. Every text change redraws a back buffer from the image,
 * which the paint handler blits.
 */
#include "live/splash.h"

#include <wx/dcclient.h>

#include "engine/bridge/message.h"
#include "gui/controls/font_bunch.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"
#include "live/core/splash_lines.h"

namespace {

constexpr int kSplashFontPixels = 12;
constexpr const char* kAverageWidthSample = "abcdABCD,.Pp+-Ii";
// 0.0625 is 1/16, one over the sample's 16 characters, so a sample 112 pixels wide gives an
// average width of 7.
constexpr double kAverageWidthFactor = 0.0625;
constexpr int kRightMargin = 10;
constexpr int kBottomMargin = 5;

std::chrono::milliseconds steadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Swappable through setSplashClock; a null clock restores the steady clock.
tmn::SplashClock splashClock = steadyNow;
// The newest splash; a splash clears it only when it is still the current one.
qwxSplash* currentSplash = nullptr;

}  // namespace

void tmn::setSplashClock(SplashClock clock) { splashClock = clock ? clock : steadyNow; }

qwxSplash* qwxSplash::current() { return currentSplash; }

qwxSplash::qwxSplash(wxFrame* parent, const std::string& imagePath, int showParentDelayMs, int lifetimeMs)
    : wxFrame(parent, wxID_ANY, "Splash", wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR),
      parent_(parent),
      showParentDelayMs_(showParentDelayMs),
      lifetimeMs_(lifetimeMs),
      fonts_(std::make_unique<qwxFontBunch>()) {
    // Set before the image loads so that a failed load's closeNow can clear it again.
    currentSplash = this;
    image_ = tmn::loadBitmap(imagePath);
    if (!image_.hasPixelData()) {
        closeNow();
        return;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    backBuffer_ = image_;
    {
        qwxMemoryDC dc(backBuffer_);
        dc.SetFont(*fonts_->getFont(kSplashFontPixels, false));
        averageCharacterWidth_ = dc.GetTextExtent(kAverageWidthSample).GetWidth() * kAverageWidthFactor;
    }
    SetClientSize(image_.width(), image_.height());
    Centre(wxBOTH);
    startMs_ = splashClock().count();
    Bind(wxEVT_PAINT, &qwxSplash::onPaint, this);
    // With paint background style and a no-op erase, the bitmap is drawn without the background
    // being erased first.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_ACTIVATE, &qwxSplash::onActivate, this);
    Bind(wxEVT_LEFT_DOWN, &qwxSplash::onLeftDown, this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { tick(); }, kTimerId);
    timer_ = std::make_unique<wxTimer>(this, kTimerId);
    if (!timer_->Start(kTickMs)) {
        closeNow();
        return;
    }
    render();
    Show();
    Raise();
    Refresh(true);
    Update();
}

qwxSplash::~qwxSplash() {
    if (timer_) timer_->Stop();
    // A splash gone before its delay still shows the parent, unless the parent is itself being
    // deleted.
    if (showParentDelayMs_ >= 0 && parent_ && !parent_->IsBeingDeleted()) parent_->Show();
    if (currentSplash == this) currentSplash = nullptr;
}

void qwxSplash::closeNow() {
    if (currentSplash == this) currentSplash = nullptr;
    Destroy();
}

long long qwxSplash::elapsedMs() const { return splashClock().count() - startMs_; }

void qwxSplash::setTextColour(tmn::Rgb colour) {
    textColour_ = colour;
    render();
}

void qwxSplash::addLine(const std::string& text) {
    // The line limit comes from the image width and the average character width.
    tmn::addSplashLine(lines_, text, tmn::splashLineLimit(image_.width(), averageCharacterWidth_));
    render();
    Raise();
    Refresh(true);
    Update();
}

void qwxSplash::replaceLastLine(const std::string& text) {
    // With no lines yet this just adds the text.
    if (!lines_.empty()) lines_.pop_back();
    lines_.push_back(text);
    render();
    Raise();
    Refresh(true);
    Update();
}

void qwxSplash::render() {
    if (!image_.hasPixelData()) return;
    backBuffer_ = image_;
    {
        qwxMemoryDC dc(backBuffer_);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, image_.width(), image_.height());
        dc.SetFont(*fonts_->getFont(kSplashFontPixels, false));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(wxColour(textColour_.red, textColour_.green, textColour_.blue));
        // Lines are placed upward from the newest: with a 300-pixel image and 15-pixel lines the
        // newest is drawn at y 280, the next at 265; a line whose top would land at y 0 or less
        // ends the loop.
        int y = image_.height() - kBottomMargin;
        for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
            const wxString text = wxString::FromUTF8(*line);
            const wxSize extent = dc.GetTextExtent(text);
            y -= extent.GetHeight();
            if (y <= 0) break;
            dc.DrawText(text, image_.width() - extent.GetWidth() - kRightMargin, y);
        }
    }
    drawable_ = tmn::toWxBitmap(backBuffer_);
}

void qwxSplash::tick() {
    if (currentSplash == nullptr) return;
    // The splash does not raise itself over an open message box.
    if (!qwxMessageIsOpen()) Raise();
    const long long elapsed = elapsedMs();
    if (elapsed > lifetimeMs_) closing_ = true;
    // The parent is shown once; setting the delay to -1 also stops the destructor showing it
    // again.
    if (showParentDelayMs_ >= 0 && elapsed >= showParentDelayMs_) {
        if (parent_) parent_->Show();
        showParentDelayMs_ = -1;
    }
    if (closing_) {
        timer_->Stop();
        closeNow();
    }
}

void qwxSplash::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

// Only the current splash raises itself: two splashes raising each other on deactivation would never stop.
void qwxSplash::onActivate(wxActivateEvent& event) {
    if (!event.GetActive() && currentSplash == this) Raise();
    event.Skip();
}

void qwxSplash::onLeftDown(wxMouseEvent&) { closeNow(); }
