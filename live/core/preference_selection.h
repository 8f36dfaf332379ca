#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/core/preference_values.h"
#include "live/core/preferences.h"

namespace tmn {

// A record of one category, as the preferences dialog lists it.
struct PreferenceListEntry {
    std::size_t index;  // the record's position in the store
    std::string label;  // the list's caption
};

// The selected record, read out for its editor.
struct PreferenceRecordView {
    std::size_t index;                       // the record's position in the store
    std::string label;                       // shown bold above the editor
    std::string description;                 // the line below the label
    std::string hint;                        // extra line, or the check box's caption
    int32_t category;                        // the dialog's category
    int32_t valueType;                       // one of PreferenceType
    int32_t editorKind;                      // which editor the dialog shows
    std::string valueText;                   // the text editor's value
    bool switchOn;                           // a type 1 or 3 value of 2006
    std::optional<PreferenceColour> colour;  // a type 6 value
    qwxPref::PanelFactory panelFactory;      // kind 6: builds the editor panel
};

// The record logic behind the preferences dialog: the categories present in a store, the records of one category,
// and the selected record, which the text editor's apply, the check box and the colour control write in place.
// Without a selected record nothing is written. GUI thread (the store locks each call itself).
class PreferenceSelection {
public:
    explicit PreferenceSelection(qwxPref& store) : store(store) {}

    // The categories of the store's records, ascending, each once.
    std::vector<int32_t> categories() const;
    // The records of the category in store order.
    std::vector<PreferenceListEntry> recordsOf(int32_t category) const;

    void select(std::size_t index) { selection = index; }
    void clearSelection() { selection.reset(); }
    // None without a selection or when the store no longer holds the record.
    std::optional<PreferenceRecordView> selected() const;

    // Each answers true when it wrote the selected record (see preference_values.h for what each type takes).
    bool apply(std::string_view text);
    bool setSwitch(bool checked);
    bool setColour(PreferenceColour colour);

private:
    // Runs write on the selected record's bytes; false without a selection or record, or when write refuses.
    template <typename Write>
    bool writeSelected(Write write);

    qwxPref& store;                        // the records; outlives this
    std::optional<std::size_t> selection;  // the selected record's position in the store
};

}  // namespace tmn
