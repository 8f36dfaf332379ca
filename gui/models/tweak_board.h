#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/models/tweak_registrar.h"
#include "gui/pixels/bitmap.h"

struct CabinetSettings;
struct MikingSettings;

namespace tmn {

// The tweak dialog's component kinds; the values are the kind codes.
enum class TweakComponentKind : int {
    Filter = 1,
    FrequencyResponse = 3,
    ThdAnalysis = 7,
    Oscilloscope = 9,
    CabinetSize = 10,
    Picture = 11,
    Speakers = 12,
    Microphone = 13,
    PowerSupply = 14,
    TubeStage = 15,
    Tonestack = 16,
    ImpulseResponse = 17,
    OutputTransformer = 18,
    FeedbackLoop = 19,
    Level = 20,
};

// What a component's editor changes, inside the module: the fields of its kind are set, the others stay null.
struct TweakTargets {
    GenfilterSettings* filter = nullptr;         // kind 1: the filter record
    qwxGenfilter* liveFilters = nullptr;         // kind 1: the first of the live filters that use it
    TubeParameters* tube = nullptr;              // kind 15: the stage record
    qwxTube* liveStages = nullptr;               // kind 15: the first of the live stages that use it
    TonestackSettings* tonestack = nullptr;      // kind 16
    PowerSupplySettings* powerSupply = nullptr;  // kind 14
    int* transformerSize = nullptr;              // kind 18: the size word, 0 to 5
    float* feedbackCoefficient = nullptr;        // kind 19
    float* levelDb = nullptr;                    // kind 20: the stored level
    std::atomic<float>* gains = nullptr;         // kind 20: the live gains
    std::atomic<float>* inverseGains = nullptr;  // kind 20: their reciprocals, or null
    CabinetSettings* cabinet = nullptr;          // kinds 10 and 12: the speaker record
    std::int32_t* speakerType = nullptr;         // kind 12
    MikingSettings* miking = nullptr;            // kind 13
};

// One icon of the board.
struct TweakComponent {
    TweakComponentKind kind = TweakComponentKind::Picture;
    TweakTargets targets{};       // the edited objects
    const char* label = nullptr;  // caption and editor title, or null; not copied, so it outlives the board
    int x = -1;                   // icon centre in board pixels; -1 until placed
    int y = -1;                   //
    int column = -1;              // layout column; -1 for the top row
    qwxBitmap icon{};             // the skin icon, or the placeholder square when its file did not load
    bool iconLoaded = false;      // icon came from the skin
    int options = 0;              // filter editor option bits (kind 1)
    int liveCount = 0;            // live filters, stages or gain entries the editor updates (kinds 1, 15, 20)
    bool placed() const { return x != -1 || y != -1; }
};

// Where a hovered component's caption goes on the board: the framed box and the text's top left corner.
struct TweakCaptionBox {
    int boxX;
    int boxY;
    int boxWidth;
    int boxHeight;
    int textX;
    int textY;
};

// The output transformer choice: its texts, entry i being size word i.
inline constexpr const char* kTransformerChoiceMessage = "Please select transformer size";
inline constexpr const char* kTransformerChoiceCaption = "Transformer";
inline constexpr std::array<const char*, 6> kTransformerSizeNames{
    "No output transformer", "Undermatched", "Slightly undermatched", "Matched", "Slightly overmatched", "Overmatched",
};

// The list entry a stored size word selects: the word when it names an entry, else -1 (nothing selected).
int transformerEntry(const int* sizeWord);
// Writes a confirmed entry into the size word and answers true; an answer outside the list (Cancel, or OK with
// nothing selected: -1) writes nothing and answers false.
bool storeTransformerChoice(int* sizeWord, std::optional<int> answer);

// Whether the module is prepared again after the editor of a kind has closed; transformerStored: the transformer
// choice wrote a size (kind 18 only).
bool repreparesAfter(TweakComponentKind kind, bool transformerStored);

// The display-free board of the tweak dialog: the records in registration order, the layout on the circuit board,
// the hit test, the captions and the composed picture. Icons are loaded through the dialog's loader (which knows the
// skin folder); a file that does not load gets a 32 x 32 placeholder. At most kCapacity records; more are refused
// with one warning line naming the panel. GUI thread.
class TweakBoard : public TweakRegistrar {
public:
    static constexpr int kCapacity = 32;
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 402;
    static constexpr int kPlaceholderSide = 32;
    static constexpr int kTopRowY = 40;
    static constexpr int kFirstTopRowX = 10;
    static constexpr int kTopRowGap = 5;
    static constexpr int kRowPitch = 64;
    static constexpr const char* kNoComponentsLabel = "No editable components...";
    // A board whose picture does not load.
    static constexpr Rgb kEmptyBoardColour{22, 38, 28};
    // The placeholder's frame.
    static constexpr Rgb kPlaceholderColour{200, 200, 190};

    // Answers the skin file's picture, or an empty bitmap when it does not load.
    using IconLoader = std::function<qwxBitmap(const std::string& skinFileName)>;
    // The panel's registerTweakComponents: registers with the board and raises the column counter.
    using PanelRegistration = std::function<void(TweakRegistrar& registrar, int* columnCounter)>;

    // panelName names the panel in the capacity warning.
    TweakBoard(std::string panelName, IconLoader loadIcon);

    // The dialog's component list: the four analyses in the top row, the input picture in column 0, the panel's
    // components from column 1 (or the "none" picture when it adds nothing), then the output picture in the column
    // after the panel's last.
    void build(const PanelRegistration& registerPanel);

    void addImage(const char* label, const char* skinFileName) override;
    void addGenfilter(const char* label, GenfilterSettings* settings, qwxGenfilter* filters, int filterCount,
                      int options) override;
    void addTube(TubeParameters* settings, const char* label, qwxTube* stages, int stageCount) override;
    void addTonestack(const char* label, TonestackSettings* settings) override;
    void addLevel(const char* label, float* levelDb, std::atomic<float>* gains,
                  std::atomic<float>* inverseGains) override;
    void addPowerSupply(PowerSupplySettings* settings) override;
    void addOutputTransformer(int* sizeWord) override;
    void addFeedbackLoop(float* coefficient) override;
    void addFrequencyResponse() override;
    void addThdAnalysis() override;
    void addOscilloscope() override;
    void addImpulseResponse() override;

    // Adds a record with the icon file given; a top-row record (column -1) is placed at once. Kinds without a
    // registration operation (cabinet, speakers, microphone) come in here. False when the board is full.
    bool addComponent(TweakComponent component, const std::string& iconFile, bool topRow);

    // Places the column records not placed yet on a board of the given size: columns side by side, the set centred,
    // each column's records 64 pixels apart around the middle line. An empty column takes no room.
    void layout(int boardWidth, int boardHeight);
    // The board picture (a dark board when empty), cut or extended to kWidth x kHeight, with every placed icon
    // blended on with its centre at its place.
    qwxBitmap compose(const qwxBitmap& picture) const;

    // The first record, in record order, whose icon holds the board point; -1 for none.
    int hitTest(int x, int y) const;
    // The hovered record, -1 for none. setHover answers whether it changed.
    int hover() const { return hoverIndex; }
    bool setHover(int index);

    // The icon's rectangle on the board: left, top, width, height.
    std::array<int, 4> iconRect(int index) const;
    // The hover caption of a record; "" for none.
    std::string caption(int index) const;
    // Where a caption of the given text size goes: below the icon, centred on it, kept inside the board.
    TweakCaptionBox captionBox(int index, int textWidth, int textHeight) const;
    // The editor's window title for a record.
    std::string editorTitle(int index) const;

    // Loads a speaker or microphone record's icon again from its record (count or model); answers whether the
    // record has such an icon.
    bool refreshIcon(int index);

    int count() const { return static_cast<int>(components.size()); }
    const TweakComponent& at(int index) const { return components.at(static_cast<std::size_t>(index)); }

private:
    void addColumnRecord(TweakComponent component, const std::string& iconFile);
    void addTopRowRecord(TweakComponent component, const std::string& iconFile);
    // Takes the record when there is room: loads its icon and places a top-row record.
    void add(TweakComponent component, const std::string& iconFile);
    void loadIconInto(TweakComponent& component, const std::string& iconFile) const;

    std::string panel;                       // names the panel in the capacity warning
    IconLoader loader;                       // loads skin icons
    std::vector<TweakComponent> components;  // in registration order, at most kCapacity
    int currentColumn = 0;                   // column the next column record joins
    int topRowX = kFirstTopRowX;             // left edge of the next top-row icon
    int hoverIndex = -1;                     // record under the pointer, -1 for none
    bool capacityWarned = false;             // the capacity warning was written
};

// The board's caption box: white with a black one-pixel edge, in exact pixels.
void drawCaptionBox(qwxBitmap& board, const TweakCaptionBox& box);

}  // namespace tmn
