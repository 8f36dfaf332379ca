/*
 * A picture control. setBitmapFile stores the file, gives the base control the path and forces
 * type 1. loadBitmaps reads the file once, substituting a 1 x 1 picture when the file is missing.
 * A render blends the picture over the background at alpha_.
 */
#include "gui/controls/static_bitmap.h"

#include "engine/setup/process_folders.h"
#include "gui/controls/wx_bitmap.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxStaticBitmap, qwxControl);

qwxStaticBitmap::qwxStaticBitmap() = default;

qwxStaticBitmap::qwxStaticBitmap(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style, "qwxStaticBitmap");
}

bool qwxStaticBitmap::setBitmapFile(const wxString& path) {
    file_ = std::string(path.utf8_str());
    setBitmapPath(path);
    // Type 1 is set only when it differs, so an equal type is not applied a second time.
    if (skinType() != 1) setType(1);
    InvalidateBestSize();
    return true;
}

bool qwxStaticBitmap::loadBitmaps() {
    // A held picture is never reloaded; freeBitmaps must come first.
    if (picture_.hasPixelData()) return false;
    picture_ = tmn::loadBitmap(dataFolder() + "/" + file_);
    fromFile_ = picture_.hasPixelData();
    // A missing or unreadable file yields a 1 x 1 picture, so the control still has a size.
    if (!fromFile_) picture_ = qwxBitmap(1, 1);
    width_ = picture_.width();
    height_ = picture_.height();
    return true;
}

bool qwxStaticBitmap::freeBitmaps() {
    picture_ = qwxBitmap();
    fromFile_ = false;
    return true;
}

bool qwxStaticBitmap::applyHslModifiers() {
    if (!picture_.hasPixelData()) return false;
    // Recolours the held picture in place, so a reload is needed to undo it.
    qwxBitmap::modifyHsl(picture_, hue_, saturation_, lightness_, 1.0f);
    return true;
}

bool qwxStaticBitmap::render() {
    renderBackground();
    // Blends the whole picture at alpha_ onto the back buffer over the drawn background.
    qwxBitmap::blend(backBuffer(), picture_, 0, 0, picture_.width(), picture_.height(), 0, 0, alpha_);
    return true;
}
