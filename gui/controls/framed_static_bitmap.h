#pragma once

#include "gui/controls/static_bitmap.h"

// A picture with a one-pixel black frame along the control's edges, drawn into its back buffer after the picture.
// GUI thread.
class FramedStaticBitmap : public qwxStaticBitmap {
public:
    FramedStaticBitmap(wxWindow* parent, wxWindowID id, const wxSize& size);

protected:
    bool render() override;
};
