/*
 * Specifies the speaker cabinet panel: three dialog buttons for cabinet, speakers and microphone,
 * Bass and Treble knobs, two Stress knobs, and a Drive row that is bound but neither looked up nor
 * drawn. The Speakers and Microphone buttons start with the same picture constants that
 * speaker_pictures.cpp returns for one speaker and for no microphone in use. The spec has no
 * tweaks.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/speaker_pictures.h"
#include "gui/skin/skin_types.h"
#include "modules/cabinets/speaker_01.h"

namespace tmn::panels {
namespace {

// The picture type given to every knob made by speakerKnob on this panel.
constexpr int kSpeakerKnobType = 1;

// The binding is passed in so Bass and Treble can use Value while the Stress knobs use Special.
// tip is the printf format for the knob's readout, so "%+.1f dB" shows 2 as +2.0 dB.
constexpr ControlRow speakerKnob(const char* resource, int id, Binding binding, const char* caption, const char* tip) {
    return {.resource = resource,
            .kind = ControlKind::Knob,
            .binding = binding,
            .parameterId = id,
            .caption = caption,
            .pictureType = kSpeakerKnobType,
            .tipFormat = tip};
}

// Makes a button bound to a dialog. type selects its picture: the skin's cabinet box for Cabinet,
// or a speaker or microphone picture for the other two.
constexpr ControlRow dialogButton(const char* resource, const char* caption, int type) {
    return {.resource = resource,
            .kind = ControlKind::Button,
            .binding = Binding::Dialog,
            .caption = caption,
            .pictureType = type};
}

// "IDS_DRIVE" is bound but the module has no drive: the skin leaves it out, and its handler records no id.
constexpr ControlRow kSpeaker01Controls[] = {
    {.resource = "IDS_DRIVE",
     .kind = ControlKind::Knob,
     .binding = Binding::Special,
     .lookedUp = false,
     .drawn = false},
    dialogButton("IDS_CABINET", "Cabinet", skin::kCabinetBoxButton),
    dialogButton("IDS_SPEAKERS", "Speakers", kOneSpeakerPicture),
    dialogButton("IDS_MICROPHONE", "Microphone", kNoMicrophonePicture),
    speakerKnob("IDS_BASS", speaker_01::kBassId, Binding::Value, "Bass", "%+.1f dB"),
    speakerKnob("IDS_TREBLE", speaker_01::kTrebleId, Binding::Value, "Treble", "%+.1f dB"),
    speakerKnob("IDS_TYPE_A", speaker_01::kStressAId, Binding::Special, "Stress A", "%.1f"),
    speakerKnob("IDS_TYPE_B", speaker_01::kStressBId, Binding::Special, "Stress B", "%.1f"),
};

}  // namespace

const PanelSpec& speaker01GuiSpec() {
    // endColumn is 1 even though the tweak list is empty.
    static const PanelSpec spec{.moduleName = "speaker_01",
                                .className = "speaker_01_gui",
                                .resource = defaultResourceName("speaker_01"),
                                .background = defaultBackgroundName("speaker_01"),
                                .controls = kSpeaker01Controls,
                                .tweaks = {},
                                .endColumn = 1};
    return spec;
}

}  // namespace tmn::panels
