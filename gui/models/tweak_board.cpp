/*
 * Builds the tweak dialog's board of component icons, lays it out and draws it. build adds the
 * analysis tools to the top row and the input picture to column 0. It then lets the panel register
 * its components from column 1, adds a "none" picture when the panel added nothing, and puts the
 * output picture one column further. Every addition passes through add, which caps the list at
 * kCapacity and loads the icon, or a framed placeholder when loading fails. add positions top-row
 * items left to right at once, while column items keep -1, -1 until layout stacks and centres each
 * column. compose, hitTest, the caption functions and editorTitle then read the components by
 * index.
 */
#include "gui/models/tweak_board.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/cabinet/speaker_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "engine/log/trace_log.h"

namespace tmn {
namespace {

// The linearSwitch value that marks a tube stage as disabled; its caption then gains "
// (Disabled)".
constexpr std::int32_t kTubeCircuitDisabled = 2006;

// Every kind that re-prepares the module after its editor, the transformer only when a size was stored.
constexpr TweakComponentKind kRepreparingKinds[] = {
    TweakComponentKind::CabinetSize,  TweakComponentKind::Speakers,  TweakComponentKind::Microphone,
    TweakComponentKind::PowerSupply,  TweakComponentKind::TubeStage, TweakComponentKind::Tonestack,
    TweakComponentKind::FeedbackLoop,
};

// The fixed caption of a kind, or null when the label is shown.
const char* fixedCaption(TweakComponentKind kind) {
    // Any other kind falls back to its label. TubeStage captions are built by tubeCaption before
    // this is consulted.
    switch (kind) {
    case TweakComponentKind::FrequencyResponse:
        return "Frequency analysis";
    case TweakComponentKind::ThdAnalysis:
        return "Harmonic Distortion analysis";
    case TweakComponentKind::Oscilloscope:
        return "Oscilloscope analysis";
    case TweakComponentKind::FeedbackLoop:
        return "Negative feedback loop (NFB)";
    case TweakComponentKind::ImpulseResponse:
        return "Save as Impulse Response (IR)";
    default:
        return nullptr;
    }
}

// The fixed editor title of a kind, or null when the label is the title.
const char* fixedTitle(TweakComponentKind kind) {
    // Kinds not listed here, among them FeedbackLoop, which does have a fixed caption, take their
    // label as the editor title.
    switch (kind) {
    case TweakComponentKind::ImpulseResponse:
        return "Save as IR...";
    case TweakComponentKind::FrequencyResponse:
        return "Frequency response";
    case TweakComponentKind::ThdAnalysis:
        return "Harmonic Distortion Analysis";
    case TweakComponentKind::Oscilloscope:
        return "Oscilloscope";
    case TweakComponentKind::CabinetSize:
        return "Cabinet size";
    case TweakComponentKind::PowerSupply:
        return "Power supply";
    case TweakComponentKind::Speakers:
        return "Speakers";
    case TweakComponentKind::Microphone:
        return "Microphone";
    default:
        return nullptr;
    }
}

// A null label becomes an empty string, because std::string cannot be built from a null pointer.
std::string textOf(const char* label) { return label ? std::string(label) : std::string(); }

std::string tubeCaption(const TweakComponent& component) {
    // The label and ": " are always present. Without a tube record the caption ends there.
    std::string text = textOf(component.label) + ": ";
    const TubeParameters* tube = component.targets.tube;
    if (!tube) return text;
    text += qwxTube::typeName(tube->type);
    if (tube->linearSwitch == kTubeCircuitDisabled) text += " (Disabled)";
    return text;
}

std::string speakersIcon(const CabinetSettings* cabinet) {
    // For example, two speakers give "tweak_speakers_2.png". A null cabinet gives an empty name,
    // which loadIconInto turns into the placeholder.
    return cabinet ? "tweak_speakers_" + std::to_string(cabinet->speakerCount) + ".png" : std::string();
}

std::string microphoneIcon(const MikingSettings* miking) {
    if (!miking) return {};
    // A microphone in use picks its model's icon; otherwise the shared "none" icon is used.
    return miking->inUse != 0 ? "tweak_mike_" + std::to_string(miking->model) + ".png" : "tweak_mike_none.png";
}

// A transparent square with a thin frame, standing in for an icon whose file did not load.
qwxBitmap placeholderIcon() {
    qwxBitmap icon(TweakBoard::kPlaceholderSide, TweakBoard::kPlaceholderSide);
    const Rgb c = TweakBoard::kPlaceholderColour;
    const Pixel edge{c.red, c.green, c.blue, 255};
    const int last = TweakBoard::kPlaceholderSide - 1;
    // One pass draws all four edges, with k running along each side from 0 to last.
    for (int k = 0; k <= last; ++k) {
        icon.at(k, 0) = edge;
        icon.at(k, last) = edge;
        icon.at(0, k) = edge;
        icon.at(last, k) = edge;
    }
    return icon;
}

// The icon's rectangle on the board: left, top, width, height.
std::array<int, 4> rectOf(const TweakComponent& c) {
    const int w = c.icon.width();
    const int h = c.icon.height();
    // The rectangle is centred on x, y. For example, a 40 x 30 icon at (100, 80) starts at (80,
    // 65); an odd size leaves the extra pixel on the right or bottom.
    return {c.x - w / 2, c.y - h / 2, w, h};
}

// Moves a span [start, start + length) inside [0, limit) where it fits; a span longer than the limit starts at 0.
int keepInside(int start, int length, int limit) {
    // For example, start 190 with length 30 and limit 200 moves back to 170. Length 250 would give
    // -50, which becomes 0.
    if (start + length > limit) start = limit - length;
    return std::max(start, 0);
}

}  // namespace

int transformerEntry(const int* sizeWord) {
    // Returns -1 for a null word or a value outside the size names, so no entry is selected.
    if (!sizeWord) return -1;
    const int word = *sizeWord;
    return word >= 0 && word < static_cast<int>(kTransformerSizeNames.size()) ? word : -1;
}

bool storeTransformerChoice(int* sizeWord, std::optional<int> answer) {
    // A null word, no answer or an out-of-range answer leaves the word untouched and reports
    // false.
    if (!sizeWord || !answer || *answer < 0 || *answer >= static_cast<int>(kTransformerSizeNames.size())) return false;
    *sizeWord = *answer;
    return true;
}

bool repreparesAfter(TweakComponentKind kind, bool transformerStored) {
    // The transformer depends on whether a size was stored; other kinds depend on membership of
    // the list.
    if (kind == TweakComponentKind::OutputTransformer) return transformerStored;
    return std::find(std::begin(kRepreparingKinds), std::end(kRepreparingKinds), kind) != std::end(kRepreparingKinds);
}

TweakBoard::TweakBoard(std::string panelName, IconLoader loadIcon)
    : panel(std::move(panelName)), loader(std::move(loadIcon)) {
    // add never grows the list past kCapacity, so this reservation covers every push_back.
    components.reserve(kCapacity);
}

void TweakBoard::build(const PanelRegistration& registerPanel) {
    // Resets the column and top-row cursors that the add functions place from.
    currentColumn = 0;
    topRowX = kFirstTopRowX;
    addFrequencyResponse();
    addThdAnalysis();
    addOscilloscope();
    addImpulseResponse();
    addImage(nullptr, "tweak_input.png");
    currentColumn = 1;
    const int before = count();
    // The panel gets the column cursor so that it can move to later columns. An unchanged count,
    // including one caused by the capacity limit, counts as no components.
    if (registerPanel) registerPanel(*this, &currentColumn);
    if (count() == before) addImage(kNoComponentsLabel, "tweak_none.png");
    // The output picture goes one column after wherever the panel left the cursor.
    ++currentColumn;
    addImage(nullptr, "tweak_output.png");
}

void TweakBoard::addImage(const char* label, const char* skinFileName) {
    // Pictures may have a null label; textOf and the caption fall back to an empty text.
    addColumnRecord({.kind = TweakComponentKind::Picture, .label = label}, textOf(skinFileName));
}

void TweakBoard::addGenfilter(const char* label, GenfilterSettings* settings, qwxGenfilter* filters, int filterCount,
                              int options) {
    addColumnRecord({.kind = TweakComponentKind::Filter,
                     .targets = {.filter = settings, .liveFilters = filters},
                     .label = label,
                     .options = options,
                     .liveCount = filterCount},
                    "tweak_genfilter.png");
}

void TweakBoard::addTube(TubeParameters* settings, const char* label, qwxTube* stages, int stageCount) {
    // A nonzero configuration picks the pentode icon. A null record gets the triode icon.
    const bool pentode = settings && settings->configuration != 0;
    addColumnRecord({.kind = TweakComponentKind::TubeStage,
                     .targets = {.tube = settings, .liveStages = stages},
                     .label = label,
                     .liveCount = stageCount},
                    pentode ? "tweak_pentode.png" : "tweak_tube_v2.png");
}

void TweakBoard::addTonestack(const char* label, TonestackSettings* settings) {
    addColumnRecord({.kind = TweakComponentKind::Tonestack, .targets = {.tonestack = settings}, .label = label},
                    "tweak_tonestack.png");
}

void TweakBoard::addLevel(const char* label, float* levelDb, std::atomic<float>* gains,
                          std::atomic<float>* inverseGains) {
    addColumnRecord({.kind = TweakComponentKind::Level,
                     .targets = {.levelDb = levelDb, .gains = gains, .inverseGains = inverseGains},
                     .label = label,
                     .liveCount = 1},
                    "tweak_db.png");
}

void TweakBoard::addPowerSupply(PowerSupplySettings* settings) {
    addTopRowRecord(
        {.kind = TweakComponentKind::PowerSupply, .targets = {.powerSupply = settings}, .label = "Power supply"},
        "tweak_rectifier.png");
}

void TweakBoard::addOutputTransformer(int* sizeWord) {
    addTopRowRecord({.kind = TweakComponentKind::OutputTransformer,
                     .targets = {.transformerSize = sizeWord},
                     .label = "Output transformer"},
                    "tweak_transformer.png");
}

void TweakBoard::addFeedbackLoop(float* coefficient) {
    addTopRowRecord({.kind = TweakComponentKind::FeedbackLoop,
                     .targets = {.feedbackCoefficient = coefficient},
                     .label = "Feedback loop (NFB)"},
                    "tweak_nfb.png");
}

void TweakBoard::addFrequencyResponse() {
    addTopRowRecord({.kind = TweakComponentKind::FrequencyResponse}, "tweak_frequency_response.png");
}

void TweakBoard::addThdAnalysis() {
    addTopRowRecord({.kind = TweakComponentKind::ThdAnalysis}, "tweak_thd_analysis.png");
}

void TweakBoard::addOscilloscope() {
    addTopRowRecord({.kind = TweakComponentKind::Oscilloscope}, "tweak_oscilloscope.png");
}

void TweakBoard::addImpulseResponse() {
    addTopRowRecord({.kind = TweakComponentKind::ImpulseResponse}, "tweak_ir.png");
}

bool TweakBoard::addComponent(TweakComponent component, const std::string& iconFile, bool topRow) {
    // Reports whether the record was stored; it is false once the capacity is reached.
    const int before = count();
    if (topRow)
        addTopRowRecord(std::move(component), iconFile);
    else
        addColumnRecord(std::move(component), iconFile);
    return count() > before;
}

void TweakBoard::addColumnRecord(TweakComponent component, const std::string& iconFile) {
    component.column = currentColumn;
    // -1, -1 marks a column item that layout still has to position.
    component.x = -1;
    component.y = -1;
    add(std::move(component), iconFile);
}

void TweakBoard::addTopRowRecord(TweakComponent component, const std::string& iconFile) {
    // Column -1 marks the top row; add gives such items their position immediately.
    component.column = -1;
    add(std::move(component), iconFile);
}

void TweakBoard::add(TweakComponent component, const std::string& iconFile) {
    // Records past the capacity are dropped, and the warning is logged only once per board.
    if (count() >= kCapacity) {
        if (!capacityWarned)
            pbLog(LogLevel::Warning,
                  "Tweak dialog: the panel of %s registers more than %d components; the rest are "
                  "left out",
                  panel.c_str(), kCapacity);
        capacityWarned = true;
        return;
    }
    loadIconInto(component, iconFile);
    if (component.column < 0) {
        const int width = component.icon.width();
        // x is the icon's centre. For example, cursor 10 and width 40 give x = 30, and the cursor
        // moves to 50 plus the gap.
        component.x = topRowX + width / 2;
        component.y = kTopRowY;
        topRowX += width + kTopRowGap;
    }
    components.push_back(std::move(component));
}

void TweakBoard::loadIconInto(TweakComponent& component, const std::string& iconFile) const {
    // An empty file name or a missing loader gives an empty bitmap. iconLoaded records the
    // loader's result before the placeholder replaces the icon.
    component.icon = iconFile.empty() || !loader ? qwxBitmap() : loader(iconFile);
    component.iconLoaded = component.icon.hasPixelData();
    if (!component.iconLoaded) component.icon = placeholderIcon();
}

void TweakBoard::layout(int boardWidth, int boardHeight) {
    int lastColumn = 0;
    // Only column items not yet placed are sized and positioned. Top-row items and placed ones
    // keep their coordinates.
    for (const TweakComponent& c : components)
        if (c.column >= 0 && !c.placed()) lastColumn = std::max(lastColumn, c.column);
    std::vector<int> widths(static_cast<std::size_t>(lastColumn) + 1, 0);
    std::vector<int> counts(widths.size(), 0);
    for (const TweakComponent& c : components) {
        if (c.column < 0 || c.placed()) continue;
        auto column = static_cast<std::size_t>(c.column);
        widths[column] = std::max(widths[column], c.icon.width());
        ++counts[column];
    }
    int total = 0;
    for (int width : widths) total += width;
    // Columns sit side by side around the board's centre. For example, board width 600 with widths
    // 100 and 60 starts at 220, centring column 0 at 270 and column 1 at 350.
    int xPos = boardWidth / 2 - total / 2;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const int n = counts[column];
        // A column with no unplaced items adds no width, since its width stayed 0.
        if (n == 0) continue;
        const int half = widths[column] / 2;
        xPos += half;
        int k = 0;
        for (TweakComponent& c : components) {
            if (c.column != static_cast<int>(column) || c.placed()) continue;
            c.x = xPos;
            // Each column's stack is centred vertically at kRowPitch spacing. For example, height
            // 400, three items and pitch 80 give y = 120, 200, 280.
            c.y = static_cast<int>(std::trunc(boardHeight * 0.5 - (n - 1) * (kRowPitch / 2.0) + kRowPitch * k));
            ++k;
        }
        xPos += half;
    }
}

qwxBitmap TweakBoard::compose(const qwxBitmap& picture) const {
    qwxBitmap board(kWidth, kHeight);
    // The picture is copied over the filled board only where the two overlap, so a larger picture
    // is cropped.
    qwxBitmap::fill(board, kEmptyBoardColour, true);
    const int width = std::min(kWidth, picture.width());
    const int height = std::min(kHeight, picture.height());
    for (int y = 0; y < height; ++y) std::copy_n(picture.row(y), width, board.row(y));
    for (const TweakComponent& c : components) {
        if (!c.placed()) continue;
        const auto [left, top, w, h] = rectOf(c);
        // Icons are blended in list order, so later components cover earlier ones.
        qwxBitmap::blend(board, c.icon, left, top, w, h, 0, 0, 1.0f);
    }
    return board;
}

int TweakBoard::hitTest(int x, int y) const {
    // The first placed component in index order that contains the point wins. Right and bottom
    // edges are exclusive.
    for (int k = 0; k < count(); ++k) {
        const TweakComponent& c = components[static_cast<std::size_t>(k)];
        if (!c.placed()) continue;
        const auto [left, top, w, h] = rectOf(c);
        if (x >= left && x < left + w && y >= top && y < top + h) return k;
    }
    return -1;
}

bool TweakBoard::setHover(int index) {
    // Any out-of-range index clears the hover. The result is true only when the hover changed.
    if (index < -1 || index >= count()) index = -1;
    if (index == hoverIndex) return false;
    hoverIndex = index;
    return true;
}

std::array<int, 4> TweakBoard::iconRect(int index) const { return rectOf(at(index)); }

std::string TweakBoard::caption(int index) const {
    const TweakComponent& c = at(index);
    // Tube stages are checked first, so their caption always shows the type built from the record.
    if (c.kind == TweakComponentKind::TubeStage) return tubeCaption(c);
    if (const char* fixed = fixedCaption(c.kind)) return fixed;
    return textOf(c.label);
}

TweakCaptionBox TweakBoard::captionBox(int index, int textWidth, int textHeight) const {
    const TweakComponent& c = at(index);
    // The box pads the text by 5 pixels on each side. It starts 16 pixels below the icon's bottom
    // edge, less the padding, and is kept on the board.
    const int width = textWidth + 10;
    const int height = textHeight + 10;
    const int boxX = keepInside(c.x - textWidth / 2 - 5, width, kWidth);
    const int boxY = keepInside(c.y + c.icon.height() / 2 + 16 - 5, height, kHeight);
    return {boxX, boxY, width, height, boxX + 5, boxY + 5};
}

std::string TweakBoard::editorTitle(int index) const {
    const TweakComponent& c = at(index);
    if (const char* fixed = fixedTitle(c.kind)) return fixed;
    return textOf(c.label);
}

bool TweakBoard::refreshIcon(int index) {
    // components.at throws for an index out of range. Only speaker and microphone icons depend on
    // their settings, so only those are reloaded.
    TweakComponent& c = components.at(static_cast<std::size_t>(index));
    if (c.kind == TweakComponentKind::Speakers)
        loadIconInto(c, speakersIcon(c.targets.cabinet));
    else if (c.kind == TweakComponentKind::Microphone)
        loadIconInto(c, microphoneIcon(c.targets.miking));
    else
        return false;
    return true;
}

void drawCaptionBox(qwxBitmap& board, const TweakCaptionBox& box) {
    const int right = box.boxX + box.boxWidth;
    const int bottom = box.boxY + box.boxHeight;
    // The white fill is inset one pixel inside the black one, leaving a one-pixel black frame.
    qwxBitmap::fillRect(board, {0, 0, 0}, box.boxX, box.boxY, right, bottom, -1, -1, -1, -1);
    qwxBitmap::fillRect(board, {255, 255, 255}, box.boxX + 1, box.boxY + 1, right - 1, bottom - 1, -1, -1, -1, -1);
}

}  // namespace tmn
