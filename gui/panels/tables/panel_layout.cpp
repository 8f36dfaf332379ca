#include "gui/panels/tables/panel_layout.h"

#include <algorithm>

#include "gui/skin/skin_types.h"

namespace tmn::panels {
namespace {

// Space on each side of a control inside its cell.
constexpr int kCellPadding = 11;
// At most this much is added to a cell to spread a short row.
constexpr int kMostSpread = 34;
// A caption lines up with the row's lowest captions, but drops at most this far below its own control.
constexpr int kCaptionDrop = 6;
// Space between two rows, and below the last one.
constexpr int kRowGap = 10;
constexpr int kBottomMargin = 12;
// Fixed sizes of the kinds without a size table.
constexpr skin::Size kTextSize{140, 16};
constexpr skin::Size kBitmapSize{96, 64};
constexpr skin::Size kGraphSize{280, 140};

skin::Size knobSize(int type) {
    for (const auto& kind : skin::kKnobKinds)
        if (kind.type == type) return {kind.size, kind.size};
    return {48, 48};
}

skin::Size buttonSize(int type) {
    for (const auto& kind : skin::kButtonKinds)
        if (kind.type == type) return kind.size;
    return {20, 20};
}

skin::Size meterSize(int type) {
    for (const auto& kind : skin::kMeterKinds)
        if (kind.type == type) return kind.size;
    return {120, 8};
}

// The kind's own size, before a row's size replaces it.
skin::Size kindSize(const ControlRow& row) {
    const int type = pictureTypeOf(row);
    switch (row.kind) {
    case ControlKind::Knob:
        return knobSize(type);
    case ControlKind::Button:
        return buttonSize(type);
    case ControlKind::DropDown:
        return skin::kDropDownOverlay;
    case ControlKind::Text:
        return kTextSize;
    case ControlKind::Bitmap:
        return kBitmapSize;
    case ControlKind::Graph:
        return kGraphSize;
    case ControlKind::TextDisplay:
        return skin::kTextDisplay;
    case ControlKind::Progress:
        return meterSize(type);
    }
    return {0, 0};
}

skin::Size sizeOf(const ControlRow& row) {
    const skin::Size own = kindSize(row);
    if (!isSizable(row.kind)) return own;
    return {row.width > 0 ? row.width : own.width, row.height > 0 ? row.height : own.height};
}

// Whether the skin bakes the row's caption under its control; a text shows its caption as its label.
bool bakesCaption(const ControlRow& row) { return *row.caption && row.kind != ControlKind::Text; }

// The controls of one row of the face, by index into the table.
struct FaceRow {
    std::vector<size_t> members;
    int cellsWidth = 0;     // the sum of the members' cells
    int height = 0;         // the tallest member
    bool captions = false;  // a member's caption is baked under it
};

// Fills rows left to right, at most perRow controls each, a new row when the next cell does not fit.
std::vector<FaceRow> packRows(const PanelSpec& spec, int usableWidth, size_t perRow) {
    std::vector<FaceRow> rows;
    for (size_t i = 0; i < spec.controls.size(); ++i) {
        if (!spec.controls[i].drawn) continue;
        const skin::Size size = sizeOf(spec.controls[i]);
        const int cell = size.width + 2 * kCellPadding;
        if (rows.empty() || rows.back().cellsWidth + cell > usableWidth || rows.back().members.size() >= perRow)
            rows.emplace_back();
        FaceRow& row = rows.back();
        row.members.push_back(i);
        row.cellsWidth += cell;
        row.height = std::max(row.height, size.height);
        row.captions = row.captions || bakesCaption(spec.controls[i]);
    }
    return rows;
}

// As many rows as filling them to the full width needs, with the controls shared out evenly among them; or rows of
// the table's own count where it gives one.
std::vector<FaceRow> balancedRows(const PanelSpec& spec, int usableWidth) {
    const size_t drawn = static_cast<size_t>(
        std::count_if(spec.controls.begin(), spec.controls.end(), [](const ControlRow& row) { return row.drawn; }));
    if (spec.controlsPerRow > 0) return packRows(spec, usableWidth, static_cast<size_t>(spec.controlsPerRow));
    const size_t rowCount = packRows(spec, usableWidth, drawn).size();
    if (rowCount < 2) return packRows(spec, usableWidth, drawn);
    return packRows(spec, usableWidth, (drawn + rowCount - 1) / rowCount);
}

}  // namespace

const char* controlClassName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Knob:
        return "qwxKnob";
    case ControlKind::Button:
        return "qwxPushButton";
    case ControlKind::DropDown:
        return "qwxDropDown";
    case ControlKind::Text:
        return "qwxStaticText";
    case ControlKind::Bitmap:
        return "qwxStaticBitmap";
    case ControlKind::Graph:
        return "qwxGraph";
    case ControlKind::TextDisplay:
        return "qwxTextDisplay";
    case ControlKind::Progress:
        return "qwxSimpleProgress";
    }
    return "";
}

bool isSizable(ControlKind kind) {
    switch (kind) {
    case ControlKind::DropDown:
    case ControlKind::Text:
    case ControlKind::Bitmap:
    case ControlKind::Graph:
    case ControlKind::TextDisplay:
        return true;
    case ControlKind::Knob:
    case ControlKind::Button:
    case ControlKind::Progress:
        return false;
    }
    return false;
}

int pictureTypeOf(const ControlRow& row) {
    if (row.pictureType) return row.pictureType;
    switch (row.kind) {
    case ControlKind::Knob:
        return 1;
    case ControlKind::Button:
        return row.binding == Binding::Dialog || row.binding == Binding::Action ? 26 : 23;
    case ControlKind::DropDown:
        return skin::kDropDownType;
    case ControlKind::Graph:
        return skin::kGraphType;
    case ControlKind::TextDisplay:
        return skin::kTextDisplayType;
    case ControlKind::Progress:
        return 1;
    case ControlKind::Text:
    case ControlKind::Bitmap:
        return 0;
    }
    return 0;
}

Rectangle controlSize(const ControlRow& row) {
    const skin::Size size = sizeOf(row);
    return {0, 0, size.width, size.height};
}

Rectangle buttonZone(const PanelSpec& spec) {
    int widest = 0;
    int height = 0;
    for (int type : {skin::kEnableLampButton, skin::kTweakButton}) {
        const skin::Size size = buttonSize(type);
        widest = std::max(widest, size.width);
        height += size.height;
    }
    return {kPanelWidth - widest - kButtonRightMargin, spec.enableButtonY, widest, height};
}

PanelLayout layoutPanel(const PanelSpec& spec) {
    const Rectangle buttons = buttonZone(spec);
    const int left = kFaceLeft + 8;
    const int right = buttons.x - 8;
    PanelLayout layout;
    int top = kTitleBand + 8;
    for (const FaceRow& row : balancedRows(spec, right - left)) {
        const int members = static_cast<int>(row.members.size());
        const int spread = std::min(kMostSpread, (right - left - row.cellsWidth) / members);
        int x = left + (right - left - row.cellsWidth - spread * members) / 2;
        for (size_t index : row.members) {
            const ControlRow& control = spec.controls[index];
            const skin::Size size = sizeOf(control);
            const int cell = size.width + 2 * kCellPadding + spread;
            const int margin = (row.height - size.height) / 2;
            const int y = top + margin;
            ControlPlacement placement{&control, {x + (cell - size.width) / 2, y, size.width, size.height}, {}};
            if (bakesCaption(control))
                placement.caption = {x + 2, y + size.height + 2 + std::min(margin, kCaptionDrop), cell - 4,
                                     kCaptionBand - 2};
            layout.controls.push_back(placement);
            x += cell;
        }
        top += row.height + (row.captions ? kCaptionBand : 0) + kRowGap;
    }
    layout.height = std::max(top - kRowGap + kBottomMargin, buttons.bottom() + kBottomMargin);
    return layout;
}

}  // namespace tmn::panels
