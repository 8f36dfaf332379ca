#pragma once

#include <span>
#include <string>

namespace tmn::panels {

// The skinned control a row's resource name stands for.
enum class ControlKind { Knob, Button, DropDown, Text, Bitmap, Graph, TextDisplay, Progress };

// What a row's handler does and how a refresh reads it back.
enum class Binding {
    Value,        // knob: sends the float
    Integer,      // knob: sends the rounded value as an integer
    Switch,       // button: sends its state after the click
    Constant,     // button of a group: turns itself on, sends the integer k
    ConstantOn,   // as Constant, sends the switch on
    ConstantOff,  // as Constant, sends the switch off
    Dialog,       // button: opens a component editor, sends nothing
    Action,       // momentary button with its own handler
    Display,      // written by the panel only
    Special,      // own handler, served by a named hook of the panel class
};

// How the panel greys its controls while the module is bypassed.
enum class Greying { Base, BaseThenRefresh, Own };

// What the panel does with the rectifier meter "IDS_PROGRESS_RECTIFIER" of its resource.
enum class RectifierRule { NotLookedUp, DestroyedWhenPresent };

// One looked-up (or only bound) control of a panel, with the hints the skin generator draws it from.
struct ControlRow {
    const char* resource;              // resource name, "IDS_GAIN1"
    ControlKind kind;                  // the control class the resource must hold
    Binding binding;                   // the handler and the read-back
    int parameterId = -1;              // the id sent and read; -1 for none
    int constant = 0;                  // k of a Constant row
    bool refreshAfterSend = false;     // the handler ends with refreshControls
    bool lookedUp = true;              // false: bound by id only, never kept in a field
    const char* caption = "";          // text the skin bakes under or beside the control
    int pictureType = 0;               // the skin image type; 0 for the kind's default
    const char* tipFormat = "";        // value tip format (R5), with its unit
    int group = 0;                     // radio group of Constant or Switch rows; 0 for none (Constant: one per id)
    bool hasRange = false;             // minimum and maximum below replace the mappable table's range
    float minimum = 0.0f;              // knob's value at its lowest position when hasRange
    float maximum = 0.0f;              // knob's value at its highest position when hasRange
    const char* bitmapFile = "";       // a static bitmap's skin file
    int width = 0;                     // drop-downs, texts, bitmaps, graphs, text displays: the size; 0 for the kind's
    int height = 0;                    // as width
    const char* captionResource = "";  // the caption as a text control of this name, which the panel may remove;
                                       // "" bakes it into the background
    float taper = -1.0f;               // a knob's logarithmic taper curve (the skin's "fLog"); below 0 linear
    bool drawn = true;                 // false: the skin leaves the control out (the row stays bound)
};

// The kinds of tweak-dialog components.
enum class TweakKind { Tube, Tonestack, Filter, Level, Picture, PowerSupply, OutputTransformer, FeedbackLoop };

// Column value of the rows that go to the dialog's top row.
inline constexpr int kTopRow = 0;

// One add operation of registerTweakComponents.
struct TweakRow {
    int column;                    // 1, 2, ... (the counter's value at the add), or kTopRow
    TweakKind kind;                // the add operation
    const char* label = nullptr;   // exactly as shown, or null for none
    int recordOffset = -1;         // byte offset of the record in the module's preset data; -1 for pictures
    const char* pictureFile = "";  // a picture's skin file
    int live = 0;                  // tubes and filters: 0 applies to no live object, else to the record's objects
    int options = 0;               // a filter's lock and option word
};

// Everything a table-driven panel is: the frame runs it, the skin generator draws it.
struct PanelSpec {
    const char* moduleName;           // registry name, "amp_01"
    const char* className;            // panel class name, "amp_01_gui"
    std::string resource;             // panel resource, "IDS_AMP_01_GUI"
    std::string background;           // background image, "amp_01_background.jpg"
    int enableButtonY = 8;            // y of the enable button
    Greying greying = Greying::Base;  // greying rule
    bool hasTweakComponents = true;   // the tweak button is shown
    RectifierRule rectifier = RectifierRule::NotLookedUp;
    std::span<const char* const> removedControls{};  // controls and captions this face's panel destroys after loading:
                                                     // its background draws neither their well nor their caption
    std::span<const ControlRow> controls;            // in field order, the order refreshControls reads
    std::span<const TweakRow> tweaks;                // in registration order
    int endColumn = 0;                               // the column counter after the last row
    int controlsPerRow = 0;                          // the face's rows hold this many controls; 0: shared out evenly
};

// "IDS_" + the name in capitals + "_GUI".
std::string defaultResourceName(const char* moduleName);
// The name + "_background.jpg".
std::string defaultBackgroundName(const char* moduleName);

// Whether the module is a part of the chain splitter, whose panels carry neither the enable nor the tweak button.
bool isSplitterPart(const char* moduleName);

// The table of every catalogue row with a face, in registry order.
std::span<const PanelSpec* const> allPanelSpecs();
// The table of a module, or null.
const PanelSpec* findPanelSpec(const std::string& moduleName);

}  // namespace tmn::panels
