#pragma once

// Where the chain header's controls sit on its 750 x 96 background, shared by the skin generator (which draws their
// wells and captions; the lamp meter draws its own) and the chain header's resources.
namespace tmn::skin {

enum class HeaderControl { Knob, Button, DropDown, Meter };

struct HeaderSlot {
    const char* id;  // resource id
    HeaderControl kind;
    int type;  // skin type of the control's images
    int x, y, width, height;
    const char* caption;  // drawn above the control; empty for none
};

inline constexpr HeaderSlot kChainHeaderLayout[] = {
    {"IDS_INPUT_LEVEL", HeaderControl::Knob, 5, 16, 40, 32, 32, "INPUT"},
    {"IDS_PROGRESS_DAC", HeaderControl::Meter, 1, 64, 30, 120, 8, "CONVERTER"},
    {"IDS_PROGRESS_INPUT", HeaderControl::Meter, 1, 64, 62, 120, 8, "IN"},
    {"IDS_NORMALIZE_INPUT", HeaderControl::Button, 22, 192, 58, 16, 16, "NORM"},
    {"IDS_DROPDOWN_PROGRAMS", HeaderControl::DropDown, 1, 222, 20, 300, 22, "PROGRAM"},
    {"IDS_DROPDOWN_BANKS", HeaderControl::DropDown, 1, 222, 64, 300, 22, "BANK"},
    {"IDS_SAVE_PROGRAM", HeaderControl::Button, 15, 528, 22, 22, 18, ""},
    {"IDS_PREV_PROGRAM", HeaderControl::Button, 17, 552, 22, 22, 18, ""},
    {"IDS_NEXT_PROGRAM", HeaderControl::Button, 16, 576, 22, 22, 18, ""},
    {"IDS_NEW_PROGRAM", HeaderControl::Button, 18, 600, 22, 22, 18, ""},
    {"IDS_EXPORT_PROGRAM", HeaderControl::Button, 19, 624, 22, 22, 18, ""},
    {"IDS_IMPORT_PROGRAM", HeaderControl::Button, 20, 648, 22, 22, 18, ""},
    {"IDS_DELETE_PROGRAM", HeaderControl::Button, 21, 672, 22, 22, 18, ""},
    {"IDS_SAVE_BANK", HeaderControl::Button, 15, 528, 66, 22, 18, ""},
    {"IDS_NEW_BANK", HeaderControl::Button, 18, 552, 66, 22, 18, ""},
    {"IDS_EXPORT_BANK", HeaderControl::Button, 19, 576, 66, 22, 18, ""},
    {"IDS_IMPORT_BANK", HeaderControl::Button, 20, 600, 66, 22, 18, ""},
    {"IDS_DELETE_BANK", HeaderControl::Button, 21, 624, 66, 22, 18, ""},
    {"IDS_PROGRESS_OUTPUT", HeaderControl::Meter, 1, 528, 48, 120, 8, ""},
    {"IDS_LIMIT_LAMP", HeaderControl::Meter, 2, 654, 46, 12, 12, ""},
    {"IDS_NORMALIZE_OUTPUT", HeaderControl::Button, 22, 672, 44, 16, 16, ""},
    {"IDS_OUTPUT_LEVEL", HeaderControl::Knob, 5, 702, 40, 32, 32, "OUTPUT"},
};

}  // namespace tmn::skin
