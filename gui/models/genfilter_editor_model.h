#pragma once

#include <array>
#include <mutex>
#include <span>

#include "dsp/foundation/genfilter_settings.h"
#include "gui/models/editor_slider_spec.h"

class qwxGenfilter;

namespace tmn {

// The filter editor's controls, in the order of their option bits: bit n locks control n, bit 16 + n marks it as
// driven by a controller.
enum class GenfilterControl : int { Frequency, BandGain, Q, OverallGain, Type };
inline constexpr int kGenfilterControlCount = 5;
inline constexpr int kGenfilterSliderCount = 4;  // the controls before Type are sliders

// The type list (position + 1 = type word) and its window id.
inline constexpr int kGenfilterTypeListId = 10025;
std::span<const char* const, 7> genfilterTypeNames();
// The sliders of Frequency, BandGain, Q and OverallGain, in that order.
std::span<const EditorSliderSpec, kGenfilterSliderCount> genfilterSliderSpecs();
// The word a slider control is bound to: 0 frequency, 1 band gain, 2 Q, 3 overall gain (Type answers word 3).
float& genfilterSliderWord(GenfilterSettings& record, GenfilterControl control);

// The legend a marked control shows, its colour, and the texts of a mark cell.
inline constexpr const char* kGenfilterLegend = "* Through controller";
inline constexpr std::array<unsigned char, 3> kGenfilterMarkColour{150, 0, 0};
inline constexpr const char* kGenfilterUnmarkedText = " ";
inline constexpr const char* kGenfilterMarkedText = " *";

// What the filter editor shows for its record and options.
struct GenfilterEditorView {
    std::array<bool, kGenfilterControlCount> enabled{};  // by GenfilterControl
    std::array<bool, kGenfilterControlCount> marked{};   // by GenfilterControl
    bool legendShown = false;                            // some control is marked
    int typePosition = -1;                               // word 4 - 1 for a type of 1-7, else -1 (none selected)
};

// The filter editor's record logic: the option bits, the enable rules and the updates of the live filters. Each
// control changes the record and then every live filter whose value differs: the new coefficients are computed in a
// local copy of the filter, and only the copy of parameters and coefficients into the live filter (its state kept)
// runs under the engine's lock, so the audio thread never runs a half-computed filter. GUI thread.
class GenfilterEditorModel {
public:
    // filters: the first of filterCount live filters that use the record (null for none); engineLock: the lock of the
    // engine whose audio thread runs them. Passes words 0-3 through their sliders' ranges, as binding the sliders does.
    GenfilterEditorModel(std::recursive_mutex& engineLock, GenfilterSettings* record, unsigned options,
                         qwxGenfilter* filters, int filterCount);

    const GenfilterEditorView& view() const noexcept { return view_; }

    // The type list: word 4 becomes position + 1, the filters take the type and the band gain's enable follows it.
    // A position outside the list does nothing.
    void chooseType(int position);
    // A slider of the control has written its word: the filters take it. A non-finite word is not sent.
    void sliderMoved(GenfilterControl control);

    // Live filters written so far; a filter whose value was already equal is not written.
    int liveUpdates() const noexcept { return liveUpdates_; }

private:
    void sendToFilters(GenfilterControl control);
    bool bandGainEnabled() const noexcept;

    std::recursive_mutex* engineLock_;  // guards the live filters (not owned)
    GenfilterSettings* record_;         // the edited record (not owned)
    unsigned options_;                  // lock and mark bits
    qwxGenfilter* filters_;             // the live filters (not owned)
    int filterCount_;                   // number of live filters
    GenfilterEditorView view_;          // what the controls show
    int liveUpdates_ = 0;               // locked copies into live filters
};

}  // namespace tmn
