#pragma once

// The skin's image types and sizes, shared by the skin generator and the resource tables. Display-free.
namespace tmn::skin {

struct Size {
    int width;
    int height;
};

// Knob images: knob_back_N and knob_overlay_N and knob_rotateshadow_N of size x size, knob_rotate_N of exactly
// twice that; type 4 adds the LED pair knob_handle_min_4 and knob_handle_max_4.
struct KnobKind {
    int type;
    int size;
    bool hasHandles;
    const char* role;
};
inline constexpr KnobKind kKnobKinds[] = {
    {1, 48, false, "amp"}, {2, 36, false, "amp small"},       {3, 40, false, "stomp box"},
    {4, 40, true, "rack"}, {5, 32, false, "tool and header"},
};
inline constexpr Size kKnobHandleSize{8, 8};

// Push-button images pushbutton_on_N and pushbutton_off_N (off only where offOnly).
struct ButtonKind {
    int type;
    Size size;
    bool offOnly;
    const char* role;
};
inline constexpr int kEnableLampButton = 6;
inline constexpr int kTweakButton = 7;
inline constexpr int kFirstCategoryButton = 8;
inline constexpr int kInsertLastButton = 192;
inline constexpr ButtonKind kButtonKinds[] = {
    {6, {20, 20}, false, "enable lamp"},
    {7, {28, 28}, true, "tweak"},
    {8, {64, 64}, false, "Preamps"},
    {9, {64, 64}, false, "Poweramps"},
    {10, {64, 64}, false, "Speakers"},
    {11, {64, 64}, false, "Stomp boxes"},
    {12, {64, 64}, false, "Effects"},
    {13, {64, 64}, false, "Tools"},
    {14, {64, 64}, false, "Amps"},
    {15, {22, 18}, false, "save"},
    {16, {22, 18}, false, "next"},
    {17, {22, 18}, false, "previous"},
    {18, {22, 18}, false, "new"},
    {19, {22, 18}, false, "export"},
    {20, {22, 18}, false, "import"},
    {21, {22, 18}, false, "delete"},
    {22, {16, 16}, false, "normalize lamp"},
    {23, {24, 36}, false, "amp toggle"},
    {24, {40, 40}, false, "footswitch"},
    {25, {32, 18}, false, "rack button"},
    {26, {36, 20}, false, "tool button"},
    {27, {32, 32}, false, "selector"},
    {28, {12, 12}, false, "status lamp"},
    {31, {52, 52}, false, "speakers: one"},
    {32, {52, 52}, false, "speakers: two"},
    {33, {52, 52}, false, "speakers: four"},
    {34, {52, 52}, false, "cabinet box"},
    {35, {26, 16}, false, "band switch"},
    {36, {24, 20}, false, "step down"},
    {37, {24, 20}, false, "step up"},
    {40, {52, 52}, false, "microphone: none"},
    {41, {52, 52}, false, "microphone: model 0"},
    {42, {52, 52}, false, "microphone: model 1"},
    {43, {52, 52}, false, "microphone: model 2"},
    {44, {52, 52}, false, "microphone: model 3"},
    {45, {52, 52}, false, "microphone: model 4"},
    {46, {52, 52}, false, "microphone: model 5"},
    {47, {52, 52}, false, "microphone: model 6"},
    {48, {52, 52}, false, "microphone: model 7"},
    {49, {52, 52}, false, "microphone: model 8"},
    {50, {52, 52}, false, "microphone: model 9"},
    {51, {52, 52}, false, "microphone: model 10"},
    {52, {52, 52}, false, "microphone: model 11"},
    {53, {52, 52}, false, "microphone: model 12"},
    {54, {52, 52}, false, "microphone: model 13"},
    {55, {52, 52}, false, "microphone: model 14"},
    {56, {52, 52}, false, "microphone: model 15"},
    {57, {52, 52}, false, "microphone: model 16"},
    {58, {52, 52}, false, "microphone: model 17"},
    {59, {52, 52}, false, "microphone: model 18"},
    {60, {52, 52}, false, "microphone: model 19"},
    {192, {200, 32}, false, "insert last"},
    {200, {44, 44}, false, "live host: audio devices"},
    {201, {44, 44}, false, "live host: MIDI devices"},
    {202, {44, 44}, false, "live host: user guide"},
    {203, {44, 44}, false, "live host: web site"},
};
// The cabinet panel's picture buttons: speakers 31 to 33 (one, two, four), the cabinet box 34, microphone 40 (none)
// and 41 + model.
inline constexpr int kFirstSpeakersButton = 31;
inline constexpr int kLastSpeakersButton = 33;
inline constexpr int kCabinetBoxButton = 34;
inline constexpr int kNoMicrophoneButton = 40;
inline constexpr int kLastMicrophoneButton = 60;

// The tweak button's image keeps this transparent margin for the shadow the button derives from it.
inline constexpr int kTweakShadowMargin = 2;

// Slider type 1: slider_1_h_top/_bottom (horizontal thumb) and slider_1_top/_bottom (vertical thumb).
inline constexpr int kSliderType = 1;
inline constexpr Size kSliderHorizontalThumb{10, 14};
inline constexpr Size kSliderVerticalThumb{14, 10};
// Slider type 2, the rack look: slider_2_h_top/_bottom only, for the generic editor of a hosted plug-in.
inline constexpr int kRackSliderType = 2;
inline constexpr Size kRackSliderThumb{10, 16};

// Meter images progress_min_N and progress_max_N. Vertical meters fill from the bottom with the min image, so the
// lit look of type 3 is its min image; the others show their max image when full.
struct MeterKind {
    int type;
    Size size;
    bool vertical;
    const char* role;
};
inline constexpr MeterKind kMeterKinds[] = {
    {1, {120, 8}, false, "horizontal"},
    {2, {12, 12}, false, "lamp"},
    {3, {8, 100}, true, "vertical"},
    {4, {168, 12}, false, "gain reduction"},
};
// The lamp meter (the live host's limiter lamp) draws its own well: a face that leaves the lamp out (the plug-in's
// header) shows no empty well there.
inline constexpr int kLampMeterType = 2;

// Drop-down type 1: graph_icon_1, graph_icon_1b, graph_icon_1c and graph_overlay_1.
inline constexpr int kDropDownType = 1;
inline constexpr Size kDropDownIcon{16, 16};
inline constexpr Size kDropDownSmallIcon{16, 8};
inline constexpr Size kDropDownOverlay{200, 22};

// Graph type 0: graph_highlight_0.jpg on the graph's light face and graph_circle_0.jpg.
inline constexpr int kGraphType = 0;
inline constexpr Size kGraphHighlight{512, 400};
inline constexpr Size kGraphCircle{9, 9};
inline constexpr int kGraphFace[3] = {215, 215, 210};

// Text display type 1: textdisplay_background_1 and textdisplay_highlight_1, a lit face for black text and the glass
// laid over the text.
inline constexpr int kTextDisplayType = 1;
inline constexpr Size kTextDisplay{240, 60};

// Chain editor pictures.
inline constexpr Size kChainHeader{750, 96};
inline constexpr Size kEmptyPanel{750, 64};
inline constexpr Size kMoveHere{160, 24};
// The test-only gain panel: one amp knob (type 1) whose top left corner is at kTestGainKnob.
inline constexpr Size kTestGainPanel{750, 100};
inline constexpr Size kTestGainKnob{330, 36};

// Chooser: <name>_logo.jpg and <name>.ini per registry row.
inline constexpr Size kChooserLogo{120, 80};

// Tweak dialog pictures.
inline constexpr Size kCircuitBoard{750, 402};
inline constexpr Size kTweakIcon{48, 48};
inline constexpr Size kTubeConfig{200, 200};
inline constexpr int kMicrophoneModels = 20;
inline constexpr const char* kTweakIconNames[] = {
    "tweak_genfilter",    "tweak_frequency_response",
    "tweak_thd_analysis", "tweak_oscilloscope",
    "tweak_rectifier",    "tweak_pentode",
    "tweak_tube_v2",      "tweak_tonestack",
    "tweak_ir",           "tweak_transformer",
    "tweak_nfb",          "tweak_db",
    "tweak_input",        "tweak_none",
    "tweak_output",       "tweak_speakers_1",
    "tweak_speakers_2",   "tweak_speakers_4",
    "tweak_mike_none",    "tweak_cabinet_box",
    "tweak_arrow_right",  "tweak_gain",
    "tweak_diode",        "tweak_add_2",
    "tweak_jcm900diodes", "tweak_nothing",
    "tweak_add_3b",       "tweak_taps",
};
inline constexpr const char* kTubeConfigNames[] = {"tube_config_pf", "tube_config_se", "tube_config_pp"};

// The resource file.
inline constexpr const char* kResourceFile = "TormalinII.xrc";

}  // namespace tmn::skin
