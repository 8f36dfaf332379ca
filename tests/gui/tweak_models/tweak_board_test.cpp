/*
 * Tests TweakBoard, the board of clickable component records shown for a panel: placement, icons,
 * capacity, hit testing, hover, captions, composing onto a background and the editing helpers. A
 * board is made from a panel name and an icon loader. build fills it through a registration
 * callback that adds records via a TweakRegistrar and a column counter, and layout then places
 * them. The analysis and other top-row records get positions during build, the column records only
 * in layout. BoardIcons supplies icons of chosen sizes, makes chosen files fail and logs every
 * request. Records keep registration order, which the expected lists mirror.
 */
#include "gui/models/tweak_board.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dsp/cabinet/speaker_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tweak_rows.h"
#include "modules/family/layout_module.h"
#include "modules/product/module_creators.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

using Kind = TweakComponentKind;

constexpr int kBoardMiddle = TweakBoard::kHeight / 2;  // 201
constexpr int kBoardCentre = TweakBoard::kWidth / 2;   // 375

// Icons of the skin: 48 x 48 unless sized otherwise; the files named missing do not load. Records what was asked.
struct BoardIcons {
    std::map<std::string, std::pair<int, int>> sizes;  // file -> width, height
    std::vector<std::string> missing;                  // files that do not load
    std::vector<std::string> requested;                // every file asked for, in order

    // The returned loader logs each request and answers an empty bitmap for any file in missing.
    // Otherwise it returns a red (200,10,10) bitmap of the listed size, or 48 x 48. The lambda
    // captures this, so the BoardIcons must outlive any board holding the loader.
    TweakBoard::IconLoader loader() {
        return [this](const std::string& file) {
            requested.push_back(file);
            for (const std::string& gone : missing)
                if (gone == file) return qwxBitmap();
            const auto size = sizes.find(file);
            const auto [w, h] = size == sizes.end() ? std::pair<int, int>{48, 48} : size->second;
            qwxBitmap icon(w, h);
            qwxBitmap::fill(icon, {200, 10, 10}, true);
            return icon;
        };
    }
};

struct PlacedCase {
    Kind kind;
    const char* label;  // null for none
    int column;
    int x;
    int y;
};

// Compares records in index order, which is registration order rather than screen order. A null
// label is compared as the text "(null)", so null and empty labels stay distinct.
void expectPlaced(const TweakBoard& board, const std::vector<PlacedCase>& expected) {
    ASSERT_EQ(board.count(), static_cast<int>(expected.size()));
    for (int k = 0; k < board.count(); ++k) {
        const TweakComponent& c = board.at(k);
        const PlacedCase& e = expected[static_cast<std::size_t>(k)];
        SCOPED_TRACE("record " + std::to_string(k));
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(std::string(c.label ? c.label : "(null)"), std::string(e.label ? e.label : "(null)"));
        EXPECT_EQ(c.column, e.column);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
    }
}

// The dialog's own records: the four analyses along the top row from x 10, 5 pixels apart.
std::vector<PlacedCase> analysisRow() {
    // Centres: the first icon starts at 10 and its centre is 10 + 24 = 34. Each following start
    // adds 48 + 5, giving centres 87, 140 and 193. y 40 is the centre of a 48-high icon whose top
    // is at 16.
    return {{Kind::FrequencyResponse, nullptr, -1, 34, 40},
            {Kind::ThdAnalysis, nullptr, -1, 87, 40},
            {Kind::Oscilloscope, nullptr, -1, 140, 40},
            {Kind::ImpulseResponse, nullptr, -1, 193, 40}};
}

std::vector<PlacedCase> withAnalyses(std::vector<PlacedCase> rest) {
    std::vector<PlacedCase> all = analysisRow();
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Lays out at the full board size after build, since column records get no positions before
// layout.
TweakBoard builtBoard(BoardIcons& icons, const TweakBoard::PanelRegistration& registration) {
    TweakBoard board("test_panel", icons.loader());
    board.build(registration);
    board.layout(TweakBoard::kWidth, TweakBoard::kHeight);
    return board;
}

TEST(TweakBoardLayout, NothingRegisteredShowsInputNoneAndOutput) {
    BoardIcons icons;
    const TweakBoard board = builtBoard(icons, [](TweakRegistrar&, int*) {});
    // With nothing registered, column 1 holds the "none" picture. Three 48-wide columns span 144
    // pixels from 375 - 72 = 303, giving centres 327, 375 and 423.
    expectPlaced(board, withAnalyses({{Kind::Picture, nullptr, 0, kBoardCentre - 48, kBoardMiddle},
                                      {Kind::Picture, "No editable components...", 1, kBoardCentre, kBoardMiddle},
                                      {Kind::Picture, nullptr, 2, kBoardCentre + 48, kBoardMiddle}}));
    const std::vector<std::string> files{"tweak_frequency_response.png",
                                         "tweak_thd_analysis.png",
                                         "tweak_oscilloscope.png",
                                         "tweak_ir.png",
                                         "tweak_input.png",
                                         "tweak_none.png",
                                         "tweak_output.png"};
    // Icons are requested in record order: the four analyses, then input, none and output.
    EXPECT_EQ(icons.requested, files);
}

// Columns stand side by side, as wide as their widest icon; an empty column takes no room; records of one column
// stand 64 pixels apart around the middle line whatever their heights.
TEST(TweakBoardLayout, ColumnsStackAroundTheMiddleAndEmptyColumnsTakeNoRoom) {
    BoardIcons icons;
    icons.sizes = {{"tall.png", {20, 90}}, {"wide.png", {100, 10}}};
    const TweakBoard board = builtBoard(icons, [](TweakRegistrar& r, int* column) {
        // The registrar puts each record in the column that *column holds, so a and b go to column
        // 1.
        r.addImage("a", "tall.png");
        r.addImage("b", "wide.png");
        *column = 3;
        r.addImage("c", "x.png");
        r.addImage("d", "x.png");
        r.addImage("e", "tall.png");
        // Advancing after the last record leaves column 4 empty, and the output is placed in
        // column 5.
        ++*column;
    });
    // Columns 0 (48), 1 (100), 3 (48) and 5 (48): 244 wide, from 375 - 122 = 253; columns 2 and 4 are empty.
    expectPlaced(board, withAnalyses({{Kind::Picture, nullptr, 0, 277, kBoardMiddle},
                                      {Kind::Picture, "a", 1, 351, kBoardMiddle - 32},
                                      {Kind::Picture, "b", 1, 351, kBoardMiddle + 32},
                                      {Kind::Picture, "c", 3, 425, kBoardMiddle - 64},
                                      {Kind::Picture, "d", 3, 425, kBoardMiddle},
                                      {Kind::Picture, "e", 3, 425, kBoardMiddle + 64},
                                      {Kind::Picture, nullptr, 5, 473, kBoardMiddle}}));
}

TEST(TweakBoardLayout, LayoutUsesTheBoardSizeAndKeepsPlacedRecords) {
    BoardIcons icons;
    TweakBoard board("test_panel", icons.loader());
    board.build([](TweakRegistrar&, int*) {});
    // At 400 x 101 the middle is 101 / 2 = 50. The three 48-wide columns start at 200 - 72 = 128,
    // so the input at index 4 is centred at 152.
    board.layout(400, 101);
    EXPECT_EQ(board.at(4).x, 200 - 72 + 24);
    EXPECT_EQ(board.at(4).y, 50);
    // A second layout at the full size leaves the input at 152 instead of moving it to 327.
    board.layout(TweakBoard::kWidth, TweakBoard::kHeight);
    EXPECT_EQ(board.at(4).x, 152) << "laid-out records keep their positions";
}

// The top row: x 10 on, each icon's width plus 5 pixels, centres at the icon's half width, y 40.
TEST(TweakBoardLayout, TopRowRunsFromTenWithFivePixelGaps) {
    BoardIcons icons;
    icons.sizes = {{"tweak_transformer.png", {30, 20}}};
    PowerSupplySettings supply{};
    int size = 3;
    float feedback = 0.5f;
    const TweakBoard board = builtBoard(icons, [&](TweakRegistrar& r, int*) {
        // These three records join the top row after the analyses, in registration order, and keep
        // the target pointers passed in.
        r.addPowerSupply(&supply);
        r.addOutputTransformer(&size);
        r.addFeedbackLoop(&feedback);
    });
    std::vector<PlacedCase> expected = analysisRow();
    // The power supply starts at 193 + 24 + 5 = 222, so its centre is 246. The 30-wide transformer
    // starts at 222 + 48 + 5 = 275 (centre 290), and the feedback loop starts at 275 + 30 + 5 =
    // 310 (centre 334).
    expected.push_back({Kind::PowerSupply, "Power supply", -1, 246, 40});
    expected.push_back({Kind::OutputTransformer, "Output transformer", -1, 275 + 15, 40});
    expected.push_back({Kind::FeedbackLoop, "Feedback loop (NFB)", -1, 310 + 24, 40});
    // With only the input and output columns, 96 pixels start at 327, giving centres 351 and 399.
    expected.push_back({Kind::Picture, nullptr, 0, kBoardCentre - 24, kBoardMiddle});
    expected.push_back({Kind::Picture, nullptr, 2, kBoardCentre + 24, kBoardMiddle});
    // The top-row records do not count as the panel's column components: "none" is not added.
    std::vector<PlacedCase> ordered{expected[0], expected[1], expected[2], expected[3], expected[7],
                                    expected[4], expected[5], expected[6], expected[8]};
    // Records are stored as analyses, input, the three top-row records, then output, so the
    // expected list is reordered to match.
    expectPlaced(board, ordered);
    EXPECT_EQ(board.at(6).targets.transformerSize, &size);
    EXPECT_EQ(board.at(7).targets.feedbackCoefficient, &feedback);
}

// A record whose icon does not load gets a 32 x 32 framed placeholder, which the layout, the top row, the hit test
// and the frame use.
TEST(TweakBoardLayout, MissingIconIsAThirtyTwoPixelPlaceholder) {
    BoardIcons icons;
    icons.missing = {"tweak_oscilloscope.png", "gone.png"};
    // The oscilloscope, the third analysis, and gone.png fail to load.
    const TweakBoard board = builtBoard(icons, [](TweakRegistrar& r, int*) { r.addImage("Gone", "gone.png"); });
    const TweakComponent& scope = board.at(2);
    EXPECT_FALSE(scope.iconLoaded);
    EXPECT_EQ(scope.icon.width(), 32);
    EXPECT_EQ(scope.icon.height(), 32);
    // The oscilloscope starts at 87 + 24 + 5 = 116 and is 32 wide, so its centre is 132 and the
    // next icon starts at 116 + 32 + 5 = 153.
    EXPECT_EQ(scope.x, 87 + 24 + 5 + 16);
    EXPECT_EQ(board.at(3).x, 87 + 24 + 5 + 32 + 5 + 24) << "the next top-row icon follows the placeholder";
    const TweakComponent& gone = board.at(5);
    EXPECT_EQ(gone.x, kBoardCentre) << "columns 48, 32 and 48 wide: 128 from 311";
    EXPECT_EQ(board.at(4).x, 311 + 24);
    EXPECT_EQ(board.at(6).x, 311 + 48 + 32 + 24);
    // The placeholder covers x 359 to 390 and y 185 to 216. Its top-left corner hits, while y 217
    // lies one past its bottom edge.
    EXPECT_EQ(board.hitTest(kBoardCentre - 16, kBoardMiddle - 16), 5);
    EXPECT_EQ(board.hitTest(kBoardCentre, kBoardMiddle + 16), -1);
    EXPECT_EQ((board.iconRect(5)), (std::array<int, 4>{kBoardCentre - 16, kBoardMiddle - 16, 32, 32}));
    // The frame colour; the corner and a pixel on the right edge both carry it.
    const Pixel edge{200, 200, 190, 255};
    EXPECT_EQ(gone.icon.at(0, 0), edge);
    EXPECT_EQ(gone.icon.at(31, 17), edge);
    EXPECT_EQ(gone.icon.at(16, 16).alpha, 0) << "a thin frame, transparent inside";
}

// 32 records are four analyses, the input and 27 pictures. The remaining three pictures and the
// output are refused.
TEST(TweakBoardCapacity, ThirtyThirdRecordIsRefusedWithOneWarning) {
    BoardIcons icons;
    LogCapture log;
    const TweakBoard board = builtBoard(icons, [](TweakRegistrar& r, int* column) {
        for (int k = 0; k < 30; ++k) {
            r.addImage("part", "x.png");
            ++*column;
        }
    });
    ASSERT_EQ(board.count(), TweakBoard::kCapacity);
    EXPECT_EQ(board.at(TweakBoard::kCapacity - 1).kind, Kind::Picture);
    EXPECT_EQ(board.at(TweakBoard::kCapacity - 1).column, 27) << "the 27th of the panel's records is the last";
    // Several records are refused, yet exactly one warning carries the capacity text, and it names
    // the panel.
    int warnings = 0;
    for (const std::string& text : log.texts()) {
        if (text.find("more than 32") == std::string::npos) continue;
        ++warnings;
        EXPECT_NE(text.find("test_panel"), std::string::npos) << text;
    }
    EXPECT_EQ(warnings, 1);
    // A copy of the full board also refuses a direct addComponent and keeps its count.
    TweakBoard full = board;
    EXPECT_FALSE(full.addComponent({.kind = Kind::Speakers}, "tweak_speakers_1.png", false));
    EXPECT_EQ(full.count(), TweakBoard::kCapacity);
}

TEST(TweakBoardHitTest, FirstRecordWhoseIconHoldsThePoint) {
    BoardIcons icons;
    TweakBoard board("test_panel", icons.loader());
    // build alone places the top row but not the columns.
    board.build([](TweakRegistrar&, int*) {});
    EXPECT_EQ(board.hitTest(kBoardCentre, kBoardMiddle), -1) << "column records are not placed before the layout";
    EXPECT_EQ(board.hitTest(34, 40), 0) << "top-row records are placed at once";
    board.layout(TweakBoard::kWidth, TweakBoard::kHeight);
    struct HitCase {
        int x;
        int y;
        int index;
    };
    // Analysis 0 covers x 10 to 57 and y 16 to 63 inclusive, so x 58 and y 64 miss, and x 63
    // starts analysis 1. The columns cover input 303 to 350, none 351 to 398 and output 399 to
    // 446.
    const HitCase cases[] = {
        {34, 40, 0},   {10, 16, 0},   {57, 63, 0},   {58, 40, -1},  {10, 64, -1},  {63, 40, 1},
        {375, 201, 5}, {351, 177, 5}, {350, 201, 4}, {398, 224, 5}, {399, 224, 6}, {0, 0, -1},
    };
    for (const HitCase& c : cases) EXPECT_EQ(board.hitTest(c.x, c.y), c.index) << c.x << "," << c.y;
    // setHover reports whether the hovered index changed. An out-of-range index still counts as a
    // change, which stores -1.
    EXPECT_TRUE(board.setHover(5));
    EXPECT_FALSE(board.setHover(5)) << "the same record again is no change";
    EXPECT_TRUE(board.setHover(42));
    EXPECT_EQ(board.hover(), -1) << "an index outside the records means none";
}

struct CaptionCase {
    const char* name;
    TweakComponent component;
    std::string caption;
    std::string title;
};

TEST(TweakBoardCaptions, CaptionAndTitleOfEveryKind) {
    TubeParameters stage{};
    qwxTube::loadTypeDefaults(&stage, kTube12AX7Syl);
    TubeParameters disabled = stage;
    // A tube record whose linearSwitch holds this value gets " (Disabled)" appended to its
    // caption.
    disabled.linearSwitch = 2006;
    const std::string typeName = qwxTube::typeName(kTube12AX7Syl);
    ASSERT_FALSE(typeName.empty());
    // The tube caption joins the label, ": " and the type name even without a label. The analysis
    // kinds use fixed texts, and the feedback caption differs from its label.
    const CaptionCase cases[] = {
        {"filter", {.kind = Kind::Filter, .label = "Character"}, "Character", "Character"},
        {"frequency", {.kind = Kind::FrequencyResponse}, "Frequency analysis", "Frequency response"},
        {"thd", {.kind = Kind::ThdAnalysis}, "Harmonic Distortion analysis", "Harmonic Distortion Analysis"},
        {"scope", {.kind = Kind::Oscilloscope}, "Oscilloscope analysis", "Oscilloscope"},
        {"cabinet", {.kind = Kind::CabinetSize, .label = "Box"}, "Box", "Cabinet size"},
        {"picture", {.kind = Kind::Picture, .label = "Clean"}, "Clean", "Clean"},
        {"picture without label", {.kind = Kind::Picture}, "", ""},
        {"speakers", {.kind = Kind::Speakers, .label = "Speakers"}, "Speakers", "Speakers"},
        {"microphone", {.kind = Kind::Microphone, .label = "Microphone"}, "Microphone", "Microphone"},
        {"power supply", {.kind = Kind::PowerSupply, .label = "Power supply"}, "Power supply", "Power supply"},
        {"tube",
         {.kind = Kind::TubeStage, .targets = {.tube = &stage}, .label = "Preamp stage 1"},
         "Preamp stage 1: " + typeName,
         "Preamp stage 1"},
        {"disabled tube",
         {.kind = Kind::TubeStage, .targets = {.tube = &disabled}, .label = "V2"},
         "V2: " + typeName + " (Disabled)",
         "V2"},
        {"tube without label", {.kind = Kind::TubeStage, .targets = {.tube = &stage}}, ": " + typeName, ""},
        {"tone stack", {.kind = Kind::Tonestack, .label = "Tonestack"}, "Tonestack", "Tonestack"},
        {"impulse response", {.kind = Kind::ImpulseResponse}, "Save as Impulse Response (IR)", "Save as IR..."},
        {"transformer",
         {.kind = Kind::OutputTransformer, .label = "Output transformer"},
         "Output transformer",
         "Output transformer"},
        {"feedback",
         {.kind = Kind::FeedbackLoop, .label = "Feedback loop (NFB)"},
         "Negative feedback loop (NFB)",
         "Feedback loop (NFB)"},
        {"level", {.kind = Kind::Level, .label = "Output"}, "Output", "Output"},
        {"level without label", {.kind = Kind::Level}, "", ""},
    };
    for (const CaptionCase& c : cases) {
        // An empty loader and an empty file name still let addComponent accept the record, so
        // caption and editorTitle can be read at index 0.
        TweakBoard board("test_panel", {});
        ASSERT_TRUE(board.addComponent(c.component, "", false)) << c.name;
        EXPECT_EQ(board.caption(0), c.caption) << c.name;
        EXPECT_EQ(board.editorTitle(0), c.title) << c.name;
    }
}

// The caption box lies 16 pixels below the icon (32 high here), centred on it, 5 pixels around the text, and is moved
// inside the board where it would leave it.
TEST(TweakBoardCaptions, CaptionBoxBelowTheIconKeptOnTheBoard) {
    struct CaptionBoxCase {
        int x;
        int y;
        int textWidth;
        int textHeight;
        TweakCaptionBox box;
    };
    // At (375,201) with text 100 x 14, the box is 110 x 24 at x 375 - 55 = 320, with the text 5
    // pixels in at x 325. The text sits at y 201 + 16 + 16 = 233 and the box starts 5 above, at
    // 228. Near the left edge, 34 - 65 = -31 is moved to 0.
    const CaptionBoxCase cases[] = {
        {375, 201, 100, 14, {320, 228, 110, 24, 325, 233}}, {34, 40, 120, 14, {0, 67, 130, 24, 5, 72}},
        {740, 201, 60, 14, {680, 228, 70, 24, 685, 233}},   {375, 390, 60, 14, {340, 378, 70, 24, 345, 383}},
        {375, 201, 800, 14, {0, 228, 810, 24, 5, 233}},
    };
    // The boxes at x 740 and y 390 are moved so they end at 750 (680 + 70) and 402 (378 + 24),
    // although the layout is twice as large. The limits therefore come from kWidth and kHeight,
    // not from the size given to layout. A box wider than the board starts at 0.
    for (const CaptionBoxCase& c : cases) {
        TweakBoard board("test_panel", {});
        // A lone 32 x 32 placeholder, which the layout puts in the board's middle.
        ASSERT_TRUE(board.addComponent({.kind = Kind::Picture, .label = "x"}, "", false));
        // Laying out at twice the wanted point centres the lone record exactly at (x, y).
        board.layout(2 * c.x, 2 * c.y);
        ASSERT_EQ(board.at(0).x, c.x);
        ASSERT_EQ(board.at(0).y, c.y);
        const TweakCaptionBox box = board.captionBox(0, c.textWidth, c.textHeight);
        EXPECT_EQ(box.boxX, c.box.boxX) << c.x << "," << c.y;
        EXPECT_EQ(box.boxY, c.box.boxY) << c.x << "," << c.y;
        EXPECT_EQ(box.boxWidth, c.box.boxWidth);
        EXPECT_EQ(box.boxHeight, c.box.boxHeight);
        EXPECT_EQ(box.textX, c.box.textX);
        EXPECT_EQ(box.textY, c.box.textY);
    }
}

TEST(TweakBoardCaptions, CaptionBoxIsWhiteWithABlackEdge) {
    qwxBitmap board(20, 10);
    qwxBitmap::fill(board, {1, 2, 3}, true);
    // The box has corner (2,1), width 10, height 6 and text at (7,6). It gets a one-pixel black
    // frame over columns 2 to 11 and rows 1 to 6, filled white inside. Pixels outside stay as
    // filled, and the text position draws nothing.
    drawCaptionBox(board, {2, 1, 10, 6, 7, 6});
    const Pixel black{0, 0, 0, 255};
    const Pixel white{255, 255, 255, 255};
    const Pixel untouched{1, 2, 3, 255};
    EXPECT_EQ(board.at(2, 1), black);
    EXPECT_EQ(board.at(11, 6), black);
    EXPECT_EQ(board.at(6, 6), black);
    EXPECT_EQ(board.at(3, 2), white);
    EXPECT_EQ(board.at(10, 5), white);
    EXPECT_EQ(board.at(12, 3), untouched);
    EXPECT_EQ(board.at(1, 3), untouched);
    EXPECT_EQ(board.at(5, 7), untouched);
}

TEST(TweakBoardEditing, ReprepareDecisionOfEveryKind) {
    struct ReprepareCase {
        Kind kind;
        bool afterEditor;
    };
    const ReprepareCase cases[] = {
        {Kind::Filter, false},      {Kind::FrequencyResponse, false},
        {Kind::ThdAnalysis, false}, {Kind::Oscilloscope, false},
        {Kind::CabinetSize, true},  {Kind::Picture, false},
        {Kind::Speakers, true},     {Kind::Microphone, true},
        {Kind::PowerSupply, true},  {Kind::TubeStage, true},
        {Kind::Tonestack, true},    {Kind::ImpulseResponse, false},
        {Kind::FeedbackLoop, true}, {Kind::Level, false},
    };
    // For every kind except the output transformer the decision depends on the kind alone,
    // whatever the flag. The transformer re-prepares only when a choice was stored.
    for (const ReprepareCase& c : cases) {
        EXPECT_EQ(repreparesAfter(c.kind, false), c.afterEditor) << static_cast<int>(c.kind);
        EXPECT_EQ(repreparesAfter(c.kind, true), c.afterEditor) << static_cast<int>(c.kind);
    }
    EXPECT_TRUE(repreparesAfter(Kind::OutputTransformer, true));
    EXPECT_FALSE(repreparesAfter(Kind::OutputTransformer, false));
}

// The transformer choice starts at the stored size, or at no entry for a word outside 0-5; only a confirmed entry
// of the list is stored (Cancel and an OK without selection, -1, store nothing and re-prepare nothing).
TEST(TweakBoardEditing, TransformerChoiceStoresOnlyAnEntryOfTheList) {
    struct TransformerCase {
        int word;
        int entry;
        std::optional<int> answer;
        bool stored;
        int wordAfter;
    };
    // transformerEntry returns the word when it lies in 0 to 5, and -1 otherwise.
    // storeTransformerChoice writes only an answer in 0 to 5, so nullopt, -1 and 6 keep the word,
    // while a valid answer replaces even an out-of-range word such as 99.
    const TransformerCase cases[] = {
        {3, 3, 3, true, 3},
        {3, 3, std::nullopt, false, 3},
        {0, 0, 5, true, 5},
        {5, 5, 0, true, 0},
        {-1, -1, -1, false, -1},
        {6, -1, -1, false, 6},
        {99, -1, 2, true, 2},
        {2, 2, 6, false, 2},
        {-7, -1, std::nullopt, false, -7},
    };
    for (const TransformerCase& c : cases) {
        int word = c.word;
        EXPECT_EQ(transformerEntry(&word), c.entry) << c.word;
        const bool stored = storeTransformerChoice(&word, c.answer);
        EXPECT_EQ(stored, c.stored) << c.word;
        EXPECT_EQ(word, c.wordAfter) << c.word;
        EXPECT_EQ(repreparesAfter(Kind::OutputTransformer, stored), c.stored);
    }
    EXPECT_EQ(transformerEntry(nullptr), -1);
    EXPECT_FALSE(storeTransformerChoice(nullptr, 2));
    EXPECT_STREQ(kTransformerSizeNames[0], "No output transformer");
    EXPECT_STREQ(kTransformerSizeNames[5], "Overmatched");
}

// After a speaker or microphone edit the icon follows the record; a file that does not exist leaves the placeholder.
TEST(TweakBoardEditing, SpeakerAndMicrophoneIconsFollowTheirRecords) {
    BoardIcons icons;
    icons.missing = {"tweak_mike_25.png", "tweak_speakers_3.png"};
    CabinetSettings cabinet{};
    cabinet.speakerCount = 2;
    MikingSettings miking{};
    TweakBoard board("test_panel", icons.loader());
    // Speakers and microphone start with an empty file name; refreshIcon later derives the file
    // from each record.
    ASSERT_TRUE(board.addComponent({.kind = Kind::Speakers, .targets = {.cabinet = &cabinet}}, "", false));
    ASSERT_TRUE(board.addComponent({.kind = Kind::Microphone, .targets = {.miking = &miking}}, "", false));
    ASSERT_TRUE(board.addComponent({.kind = Kind::Tonestack}, "tweak_tonestack.png", false));
    struct IconRefreshCase {
        int speakers;
        int inUse;
        int model;
        const char* speakerFile;
        const char* microphoneFile;
        bool speakerLoaded;
        bool microphoneLoaded;
    };
    // The speaker file is tweak_speakers_ followed by speakerCount. The microphone file is
    // tweak_mike_none when inUse is 0, and otherwise tweak_mike_ followed by model. A missing file
    // gives the 32-wide placeholder with iconLoaded false.
    const IconRefreshCase cases[] = {
        {2, 0, 7, "tweak_speakers_2.png", "tweak_mike_none.png", true, true},
        {4, 1, 7, "tweak_speakers_4.png", "tweak_mike_7.png", true, true},
        {3, 1, 25, "tweak_speakers_3.png", "tweak_mike_25.png", false, false},
    };
    for (const IconRefreshCase& c : cases) {
        cabinet.speakerCount = c.speakers;
        miking.inUse = c.inUse;
        miking.model = c.model;
        icons.requested.clear();
        EXPECT_TRUE(board.refreshIcon(0));
        EXPECT_TRUE(board.refreshIcon(1));
        EXPECT_FALSE(board.refreshIcon(2)) << "other kinds keep their icons";
        EXPECT_EQ(icons.requested, (std::vector<std::string>{c.speakerFile, c.microphoneFile}));
        EXPECT_EQ(board.at(0).iconLoaded, c.speakerLoaded);
        EXPECT_EQ(board.at(1).iconLoaded, c.microphoneLoaded);
        EXPECT_EQ(board.at(1).icon.width(), c.microphoneLoaded ? 48 : 32);
    }
}

TEST(TweakBoardCompose, IconsAreBlendedOntoTheBoardOrADarkOne) {
    BoardIcons icons;
    const TweakBoard board = builtBoard(icons, [](TweakRegistrar&, int*) {});
    const Pixel dark{22, 38, 28, 255};
    const Pixel red{200, 10, 10, 255};
    // An empty background yields a 750 x 402 image filled with the dark colour, with icons drawn
    // from their top-left corners, such as the first analysis from (10,16).
    const qwxBitmap empty = board.compose(qwxBitmap());
    ASSERT_EQ(empty.width(), 750);
    ASSERT_EQ(empty.height(), 402);
    EXPECT_EQ(empty.at(0, 0), dark);
    EXPECT_EQ(empty.at(749, 401), dark);
    EXPECT_EQ(empty.at(kBoardCentre, kBoardMiddle), red);
    EXPECT_EQ(empty.at(10, 16), red) << "the first analysis icon's top left corner";
    EXPECT_EQ(empty.at(9, 16), dark);

    qwxBitmap small(100, 50);
    qwxBitmap::fill(small, {0, 0, 255}, true);
    // A smaller background is copied to the top left, the rest is filled dark, and the icons are
    // still drawn over both parts.
    const qwxBitmap cut = board.compose(small);
    EXPECT_EQ(cut.at(99, 10), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(cut.at(60, 49), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(cut.at(100, 10), dark);
    EXPECT_EQ(cut.at(60, 50), dark);
    EXPECT_EQ(cut.at(34, 40), red);

    qwxBitmap large(1000, 600);
    qwxBitmap::fill(large, {0, 255, 0}, true);
    // A larger background is cropped to the board size.
    const qwxBitmap cropped = board.compose(large);
    EXPECT_EQ(cropped.width(), 750);
    EXPECT_EQ(cropped.at(749, 401), (Pixel{0, 255, 0, 255}));
}

// amp_01's panel table through registerTweakRows: its twelve column records in columns 1 to 8 between the input and
// the output (column 9 is empty), its power supply and transformer after the analyses.
TEST(TweakBoardAmp01, RegistrationsGiveTheRecordsAndPositions) {
    TestEngine engine;
    auto* module = dynamic_cast<LayoutModule*>(moduleCreatorFor("amp_01")(&engine));
    ASSERT_NE(module, nullptr);
    engine.insertModule(module);
    BoardIcons icons;
    const TweakBoard board = builtBoard(icons, [&](TweakRegistrar& r, int* column) {
        // The panel table adds amp_01's rows through the registrar and advances the column counter
        // as it goes.
        panels::registerTweakRows(panels::amp01GuiSpec(), module, r, column);
    });
    // Ten columns of 48: from 375 - 240 = 135.
    const auto x = [](int column) { return 159 + 48 * (column == 10 ? 9 : column); };
    std::vector<PlacedCase> expected = withAnalyses({
        {Kind::PowerSupply, "Power supply", -1, 246, 40},
        {Kind::OutputTransformer, "Output transformer", -1, 299, 40},
        {Kind::Picture, nullptr, 0, x(0), kBoardMiddle},
        {Kind::Picture, nullptr, 1, x(1), kBoardMiddle - 64},
        {Kind::Picture, nullptr, 1, x(1), kBoardMiddle},
        {Kind::TubeStage, "Preamp stage 1", 1, x(1), kBoardMiddle + 64},
        {Kind::Picture, "Clean", 2, x(2), kBoardMiddle - 64},
        {Kind::Picture, "Diode clipping circuit", 2, x(2), kBoardMiddle},
        {Kind::TubeStage, "Preamp stage 2", 2, x(2), kBoardMiddle + 64},
        {Kind::Picture, "Signal merge", 3, x(3), kBoardMiddle},
        {Kind::Picture, nullptr, 4, x(4), kBoardMiddle},
        {Kind::Tonestack, "Tonestack", 5, x(5), kBoardMiddle},
        {Kind::TubeStage, "Poweramp pentode", 6, x(6), kBoardMiddle},
        {Kind::Picture, nullptr, 7, x(7), kBoardMiddle},
        {Kind::Filter, "Character", 8, x(8), kBoardMiddle},
        {Kind::Picture, nullptr, 10, x(10), kBoardMiddle},
    });
    // Registration order: the input, the column records, then the top row, then the output.
    std::vector<PlacedCase> ordered(expected.begin(), expected.begin() + 4);
    // The column records follow the input in the stored order, and the two top-row records come
    // after them, just before the output.
    ordered.insert(ordered.end(), expected.begin() + 6, expected.end() - 1);
    ordered.insert(ordered.end(), expected.begin() + 4, expected.begin() + 6);
    ordered.push_back(expected.back());
    expectPlaced(board, ordered);
    ASSERT_EQ(board.count(), 20);
    // Index 7 comes after the four analyses, the input and the two pictures of column 1.
    const TweakComponent& stage = board.at(7);
    // The record holds the module's own record pointer, so edits made through the board reach the
    // module.
    EXPECT_EQ(stage.targets.tube, module->record<TubeParameters>(548));
    EXPECT_EQ(board.caption(7), "Preamp stage 1: " + qwxTube::typeName(stage.targets.tube->type));
    EXPECT_EQ(board.at(16).targets.filter, module->record<GenfilterSettings>(360));
    EXPECT_EQ(board.at(16).targets.liveFilters, module->liveObjects(360).filters);
    EXPECT_EQ(board.at(18).targets.transformerSize, &module->record<TransformerSettings>(1168)->size);
    EXPECT_EQ(board.at(17).targets.powerSupply, module->record<PowerSupplySettings>(1088));
    EXPECT_EQ(board.at(14).targets.tube, module->record<TubeParameters>(908));
    // Requests follow record order, so index 14 is the poweramp stage and index 7 is Preamp stage
    // 1. A tube record's icon depends on the stage, not only on its kind.
    EXPECT_EQ(icons.requested.at(14), "tweak_pentode.png") << "the output stage is a pentode";
    EXPECT_EQ(icons.requested.at(7), "tweak_tube_v2.png");
}

}  // namespace
}  // namespace tmn::test
