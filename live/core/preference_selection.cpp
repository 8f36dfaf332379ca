/*
 * Gives the preferences dialog its lists and its editors' reads and writes, all through callbacks
 * of the store's withRecord. categories and recordsOf each scan indices from 0 to the count read
 * once at the start, and decode each record's category and label from the fixed part. selected
 * builds a full view inside the callback, and the three writers go through writeSelected, which
 * runs a write function from preference_values on the selected record's bytes. When withRecord
 * does not call back, no view is made and nothing is written.
 */
#include "live/core/preference_selection.h"

#include <algorithm>
#include <span>

#include "engine/state/name_block.h"
#include "live/core/preference_record.h"

namespace tmn {
namespace {

// The store keeps only records that hold the whole fixed part, so its fields are always there.
std::string headText(std::span<const uint8_t> record, std::size_t offset, std::size_t size) {
    // Decodes the zero-padded UTF-32 block at the field's offset, for the field's full size.
    return utf32BlockToString(record.data() + offset, size);
}

std::string recordLabel(std::span<const uint8_t> record) {
    // The label is a 256-byte block at offset 260.
    return headText(record, offsetof(PreferenceRecordHead, label), sizeof PreferenceRecordHead::label);
}

int32_t recordCategory(std::span<const uint8_t> record) {
    // A little-endian int32 at offset 1540.
    return recordField<int32_t>(record, offsetof(PreferenceRecordHead, category));
}

}  // namespace

std::vector<int32_t> PreferenceSelection::categories() const {
    std::vector<int32_t> found;
    const std::size_t count = store.recordCount();
    for (std::size_t index = 0; index < count; ++index)
        store.withRecord(index, [&found](std::span<uint8_t> record, qwxPref::PanelFactory) {
            found.push_back(recordCategory(record));
        });
    // Sorting and then dropping neighbouring repeats gives each category once, ascending: 2, 0, 2
    // become 0, 2.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<PreferenceListEntry> PreferenceSelection::recordsOf(int32_t category) const {
    std::vector<PreferenceListEntry> entries;
    const std::size_t count = store.recordCount();
    for (std::size_t index = 0; index < count; ++index)
        store.withRecord(index, [&](std::span<uint8_t> record, qwxPref::PanelFactory) {
            if (recordCategory(record) != category) return;
            // The index is the store position that select takes later.
            entries.push_back({index, recordLabel(record)});
        });
    return entries;
}

std::optional<PreferenceRecordView> PreferenceSelection::selected() const {
    if (!selection) return std::nullopt;
    std::optional<PreferenceRecordView> view;
    // The view is filled only if withRecord calls back, so it stays empty when the index holds no
    // record.
    store.withRecord(*selection, [&](std::span<uint8_t> record, qwxPref::PanelFactory factory) {
        view = PreferenceRecordView{
            .index = *selection,
            .label = recordLabel(record),
            .description =
                headText(record, offsetof(PreferenceRecordHead, description), sizeof PreferenceRecordHead::description),
            .hint = headText(record, offsetof(PreferenceRecordHead, hint), sizeof PreferenceRecordHead::hint),
            .category = recordCategory(record),
            .valueType = recordField<int32_t>(record, offsetof(PreferenceRecordHead, valueType)),
            .editorKind = recordField<int32_t>(record, offsetof(PreferenceRecordHead, editorKind)),
            .valueText = preferenceValueText(record),
            .switchOn = preferenceSwitchOn(record),
            .colour = preferenceColour(record),
            .panelFactory = factory,
        };
    });
    return view;
}

template <typename Write>
bool PreferenceSelection::writeSelected(Write write) {
    if (!selection) return false;
    bool written = false;
    // written stays false when the callback does not run, so a vanished record counts as not
    // written.
    store.withRecord(*selection, [&](std::span<uint8_t> record, qwxPref::PanelFactory) { written = write(record); });
    return written;
}

bool PreferenceSelection::apply(std::string_view text) {
    // The view refers to the caller's text and is used only during this call.
    return writeSelected([text](std::span<uint8_t> record) { return applyPreferenceText(record, text); });
}

bool PreferenceSelection::setSwitch(bool checked) {
    return writeSelected([checked](std::span<uint8_t> record) { return writePreferenceSwitch(record, checked); });
}

bool PreferenceSelection::setColour(PreferenceColour colour) {
    return writeSelected([colour](std::span<uint8_t> record) { return writePreferenceColour(record, colour); });
}

}  // namespace tmn
