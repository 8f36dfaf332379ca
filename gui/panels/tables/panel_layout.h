#pragma once

#include <vector>

#include "gui/panels/tables/panel_spec.h"

// Where the skin places a table's controls: a deterministic rule over the table, shared by the skin generator and the
// skin's tests. Display-free.
namespace tmn::panels {

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool overlaps(const Rectangle& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
    bool inside(const Rectangle& other) const {
        return x >= other.x && y >= other.y && right() <= other.right() && bottom() <= other.bottom();
    }
};

inline constexpr int kPanelWidth = 750;
// The face controls may use, left to right.
inline constexpr int kFaceLeft = 32;
inline constexpr int kFaceRight = 718;
// The enable and tweak buttons stand this far from the panel's right edge.
inline constexpr int kButtonRightMargin = 42;
// Height of the band at the top that carries the module's name.
inline constexpr int kTitleBand = 30;
// Height of the caption band below a row of controls.
inline constexpr int kCaptionBand = 18;

struct ControlPlacement {
    const ControlRow* row;  // the table row
    Rectangle bounds;       // the control's window
    Rectangle caption;      // where its caption is baked; empty for none
};

struct PanelLayout {
    int width = kPanelWidth;
    int height = 0;
    std::vector<ControlPlacement> controls;  // in table order
};

// Whether a row's own width and height size a control of the kind (the others keep their images' sizes).
bool isSizable(ControlKind kind);
// The resource class of a control of the kind, "qwxKnob", ...
const char* controlClassName(ControlKind kind);
// The control's size: the row's own where the kind is sizable and the row gives one, else from its kind and skin type.
Rectangle controlSize(const ControlRow& row);
// The skin image type a row uses: its own, or the kind's default.
int pictureTypeOf(const ControlRow& row);
// The zone of the enable and tweak buttons, which no control may cover.
Rectangle buttonZone(const PanelSpec& spec);
// Rows of controls left to right in table order, shared out evenly over as few rows as fit, each row centred on
// the face below the title band, each control centred in its row's height with its caption under it.
PanelLayout layoutPanel(const PanelSpec& spec);

}  // namespace tmn::panels
