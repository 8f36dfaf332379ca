#pragma once

#include "gui/controls/control.h"

// The meter: level meters, gain-reduction meters and the like, fed by a panel's timer through setValue. Drawn from
// two images of one size, the look at the minimum and at the maximum, split at the value (horizontal or vertical by
// the images' shape) or cross-faded (square images). The control takes the images' size. No events. GUI thread.
class qwxSimpleProgress : public qwxControl {
public:
    qwxSimpleProgress();
    qwxSimpleProgress(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = 0);

    const qwxBitmap& minimumImage() const { return minimumImage_; }
    const qwxBitmap& maximumImage() const { return maximumImage_; }

protected:
    bool loadBitmaps() override;
    bool render() override;

private:
    qwxBitmap minimumImage_;  // progress_min: the look at the minimum
    qwxBitmap maximumImage_;  // progress_max: the look at the maximum

    wxDECLARE_DYNAMIC_CLASS(qwxSimpleProgress);
};
