#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dsp/valve/tube_parameters.h"

namespace tmn {

// The tube stage editor's sliders, in the order they are laid out.
enum class TubeSlider : int {
    Supply,
    PlateLoad,
    Attenuation,
    CathodeResistor,
    CathodeCapacitor,
    GridResistor,
    ClassSetting,
    BiasVolt,
    ClipLimit,
    ClipSoftness,
    DynamicBias,
    TrebleBoost,
    BiasAdjust,
    ExtraHeadroom,
};
inline constexpr int kTubeSliderCount = 14;

// One slider of the editor: window id, record word, range, taper (-1 linear), texts.
struct TubeSliderSpec {
    int id;                       // window id
    float TubeParameters::*word;  // bound record word
    float minimum;                // lower end (the triode range for the plate load)
    float maximum;                // upper end (the triode range for the plate load)
    float taper;                  // fLog: -1 linear
    const char* label;            // label (the triode label for the plate load)
    const char* format;           // value format
    const char* tooltip;          // tip text, or null
};

// The slider table, indexed by TubeSlider.
std::span<const TubeSliderSpec, kTubeSliderCount> tubeSliderSpecs();
const TubeSliderSpec& tubeSliderSpec(TubeSlider slider);

// The 16 character names; the index is word 7.
std::span<const char* const, 16> tubeCharacterNames();

// One entry of the type list: the type's name (UTF-8) and its word 0 value.
struct TubeTypeEntry {
    std::string name;
    int32_t type;
};

// What the dialog shows for a record: every enable rule, selection, the plate-load range and the schematic.
struct TubeEditorView {
    bool triode = false;                                 // class of word 0
    bool applyEnabled = false;                           // live stages to re-prepare
    int schematic = -1;                                  // word 15 when 0, 2 or 3, else -1 (no picture)
    bool disableChecked = false;                         // word 12 on
    bool biasBoxEnabled = false;                         // pentode type
    bool biasBoxChecked = false;                         // word 11 on
    bool capacitorBoxChecked = false;                    // word 31 off
    bool millerChecked = false;                          // word 30 on
    int configuration = -1;                              // selected radio: 0, 2, 3, or -1 for none
    bool plateFollowerEnabled = false;                   // triode type
    bool pentodeConfigurationsEnabled = false;           // pentode type
    std::array<bool, kTubeSliderCount> sliderEnabled{};  // by TubeSlider
    float plateLoadMinimum = 0.0f;                       // by class
    float plateLoadMaximum = 0.0f;                       // by class
    const char* plateLoadLabel = "";                     // by class
    int character = -1;                                  // list position of word 7, -1 when outside 0-15
    std::vector<TubeTypeEntry> types;                    // the record's class only
    int typePosition = -1;                               // position of word 0 in types, -1 when absent
};

// The record logic of the tube stage editor, without a window. Every change is written into the record at once,
// except the character, which is stored only by storeCharacter. GUI thread.
class TubeStageEditorModel {
public:
    TubeStageEditorModel(TubeParameters* record, int stageCount);

    // Re-reads the record: binds each slider's word through its range (storing it back clamped) and rebuilds view().
    void refresh();
    const TubeEditorView& view() const noexcept { return view_; }
    TubeParameters& record() noexcept { return *record_; }

    // Type list choice at a position of view().types; other positions do nothing.
    void chooseType(int position, bool onlyInternals);
    // Radio button: 0 plate follower, 2 push-pull, 3 single ended (word 24 scaled between the last two).
    void chooseConfiguration(int32_t configuration);
    void setCircuitDisabled(bool checked);
    void setBiasForced(bool checked);
    void setCapacitorPresent(bool checked);
    void setMillerFeedback(bool checked);
    // The character list's selection, kept until storeCharacter; -1 is no selection.
    void selectCharacter(int position) noexcept { character_ = position; }
    // Writes the selected character into word 7; with no selection word 7 keeps its value.
    void storeCharacter() noexcept;

private:
    void updateEnables();

    TubeParameters* record_;  // the edited record (not owned)
    int stageCount_;          // live stages "Apply" re-prepares
    int character_ = -1;      // the character list's selection
    TubeEditorView view_;     // what the controls show
};

}  // namespace tmn
