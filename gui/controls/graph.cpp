/*
 * Connects the graph model to wx drawing. setCurve and the marker calls feed the model; render
 * copies a cached static layer (background, highlight, grid, axis labels) and draws a curve layer
 * planned anew each time over it. Along the way it records the label and legend rectangles. A size
 * change drops the static layer and the back buffer, and loadBitmaps reads the skin images once
 * until freeBitmaps runs. Texts are measured with the control's font cache, and engine strings
 * cross as UTF-8.
 */
#include "gui/controls/graph.h"

#include <array>

#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/graph_layers.h"

namespace {

tmn::Rgb graphRgbOf(const wxColour& colour) {
    // An invalid colour maps to black.
    if (!colour.IsOk()) return {0, 0, 0};
    return {colour.Red(), colour.Green(), colour.Blue()};
}

wxColour colourOf(tmn::Rgb rgb) { return wxColour(rgb.red, rgb.green, rgb.blue); }

// The left end of a text of `width` pixels anchored at x.
int leftOf(const tmn::GraphLabel& label, int width) {
    switch (label.align) {
    case tmn::GraphLabel::Align::Right:
        return label.x - width;
    case tmn::GraphLabel::Align::Centre:
        // Centring halves with integer division, so a 7-pixel text at x 20 starts at 17.
        return label.x - width / 2;
    case tmn::GraphLabel::Align::Left:
        break;
    }
    return label.x;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(qwxGraph, qwxControl);

wxBEGIN_EVENT_TABLE(qwxGraph, qwxControl) EVT_SIZE(qwxGraph::OnSize) wxEND_EVENT_TABLE()

    qwxGraph::qwxGraph() {
    setDefaults();
}

qwxGraph::qwxGraph(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    setDefaults();
    Create(parent, id, pos, size, style, "qwxGraph");
}

void qwxGraph::setDefaults() { setTipMode(TipMode::Literal); }

void qwxGraph::setCurve(int count, const float* samples, int refreshMode, int index, const wxColour& colour, int axis) {
    model_.setCurve(count, samples, index, graphRgbOf(colour), axis);
    // kNoRefresh, or any other value, changes the model without marking the control dirty.
    if (refreshMode == kRefreshNow) markDirty(true);
    if (refreshMode == kRefreshLater) markDirty(false);
}

void qwxGraph::addMarker(float x, float y, const wxString& text, int kind) {
    model_.addMarker(x, y, std::string(text.utf8_str()), kind);
}

void qwxGraph::setCurveColour(const wxColour& colour, int axis) { model_.setCurveColour(graphRgbOf(colour), axis); }

void qwxGraph::OnSize(wxSizeEvent&) {
    const wxSize size = GetClientSize();
    width_ = size.x;
    height_ = size.y;
    // An empty static layer makes the next render rebuild it at the new size.
    staticLayer_ = qwxBitmap();
    dropBackBuffer();
    markDirty(true);
}

bool qwxGraph::loadBitmaps() {
    // Returns false when the images are already loaded, until freeBitmaps clears the flag.
    if (bitmapsLoaded_) return false;
    bitmapsLoaded_ = true;
    highlightImage_ = tmn::loadBitmap(skinFile("graph_highlight", ".jpg"));
    circle_ = tmn::loadBitmap(skinFile("graph_circle", ".jpg"));
    // Without a highlight, the stored width and height stay as they were; otherwise they take the
    // scaled highlight's size.
    if (!highlightImage_.hasPixelData()) return true;
    const wxSize size = GetClientSize();
    const qwxBitmap& highlight = highlightAt(size.x, size.y);
    width_ = highlight.width();
    height_ = highlight.height();
    return true;
}

bool qwxGraph::freeBitmaps() {
    bitmapsLoaded_ = false;
    highlightImage_ = qwxBitmap();
    highlight_ = qwxBitmap();
    circle_ = qwxBitmap();
    staticLayer_ = qwxBitmap();
    return true;
}

const qwxBitmap& qwxGraph::highlightAt(int width, int height) {
    // A missing image or a size that is not positive gives the unscaled image; the scaled copy is
    // remade only when the size differs from the last one.
    if (!highlightImage_.hasPixelData() || width <= 0 || height <= 0) return highlightImage_;
    if (highlight_.width() != width || highlight_.height() != height)
        highlight_ = tmn::bitmapFromImage(tmn::toWxImage(highlightImage_).Scale(width, height, wxIMAGE_QUALITY_HIGH));
    return highlight_;
}

void qwxGraph::rebuildStaticLayer(int width, int height) {
    staticLayer_ = qwxBitmap(width, height);
    labelBoxes_.clear();
    model_.warnNonFiniteRanges();
    wxFont* font = fonts_.getFont(tmn::kLabelFontHeight, false);
    const auto extentOf = [&](const std::string& text) {
        wxSize extent;
        GetTextExtent(wxString::FromUTF8(text), &extent.x, &extent.y, nullptr, nullptr, font);
        return extent;
    };
    // Every label's height comes from the extent of one sample text, so all label rows share a
    // height.
    const tmn::LabelMetrics metrics{[&](const std::string& text) { return extentOf(text).x; }, extentOf("0.9k").y};
    const std::vector<tmn::GraphLabel> labels =
        tmn::drawStaticLayer(staticLayer_, model_, highlightAt(width, height), metrics);
    // Cleared here so later renders reuse this layer until callers set the flag again.
    model_.rangesChanged = false;
    if (labels.empty()) return;
    qwxMemoryDC dc(staticLayer_);
    dc.SetFont(*font);
    dc.SetBackgroundMode(wxTRANSPARENT);
    for (const tmn::GraphLabel& label : labels) {
        const wxString text = wxString::FromUTF8(label.text);
        const wxSize extent = dc.GetTextExtent(text);
        dc.SetTextForeground(colourOf(label.colour));
        // Boxes are centred vertically on label.y: a 12-pixel text at y 50 spans 44 to 55.
        const wxRect box(leftOf(label, extent.x), label.y - extent.y / 2, extent.x, extent.y);
        dc.DrawText(text, box.GetLeft(), box.GetTop());
        labelBoxes_.push_back(box);
    }
}

bool qwxGraph::render() {
    qwxBitmap& buffer = backBuffer();
    if (!staticLayer_.hasPixelData() || model_.rangesChanged || staticLayer_.width() != buffer.width() ||
        staticLayer_.height() != buffer.height())
        rebuildStaticLayer(buffer.width(), buffer.height());
    qwxBitmap::copyPixels(buffer, staticLayer_);
    const tmn::CurveLayerPlan plan = tmn::planCurveLayer(model_, buffer.width(), buffer.height());
    wxFont* font = fonts_.getFont(tmn::kLegendFontHeight, false);
    std::array<int, tmn::GraphModel::kMarkers> widths{};
    std::vector<wxString> texts;
    for (const tmn::LegendRow& row : plan.legendRows) {
        texts.push_back(wxString::FromUTF8(row.text));
        int height = 0;
        // Each legend row's measured width is stored under its slot, where drawCurveLayer and
        // legendRowBox read it.
        GetTextExtent(texts.back(), &widths[static_cast<size_t>(row.slot)], &height, nullptr, nullptr, font);
    }
    tmn::drawCurveLayer(buffer, plan, circle_, widths);
    legendBoxes_.clear();
    for (const tmn::LegendRow& row : plan.legendRows) {
        const tmn::PixelRect box = tmn::legendRowBox(buffer.width(), row, widths[static_cast<size_t>(row.slot)]);
        // PixelRect's right and bottom are exclusive, while wxRect's two-point constructor takes
        // inclusive corners, hence the minus one.
        legendBoxes_.emplace_back(wxPoint(box.left, box.top), wxPoint(box.right - 1, box.bottom - 1));
    }
    if (plan.legendRows.empty()) return true;
    qwxMemoryDC dc(buffer);
    dc.SetFont(*font);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(wxColour(40, 40, 40));
    for (size_t i = 0; i < plan.legendRows.size(); ++i) {
        const tmn::LegendRow& row = plan.legendRows[i];
        // Right-aligned, so the text ends kLegendRightInset pixels from the buffer's right edge.
        const int left = buffer.width() - tmn::kLegendRightInset - widths[static_cast<size_t>(row.slot)];
        dc.DrawText(texts[i], left, row.top);
    }
    return true;
}

void qwxGraph::onMouseMove(wxMouseEvent&) {
    // Uses the last pointer position and the size recorded by OnSize or loadBitmaps; when there is
    // no text, the tip is emptied.
    const std::optional<std::string> text =
        tmn::graphTipText(model_, width_, height_, currentPointer_.x, currentPointer_.y);
    setToolTipFormat(text ? wxString::FromUTF8(*text) : wxString(), false);
}
